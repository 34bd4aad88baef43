#pragma once

#include "alignprocedure.h"
#include "cliarguments.h"
#include "exitcode.h"
#include "radioimage.h"
#include "stationfile.h"

#include <QCoreApplication>
#include <QObject>

#include <memory>
#include <optional>

class AlignRun;
class QFile;
class Instrument;
class LinkAlignRadio;
class StopSignals;

// rq73tune-cli align: a procedure run against the radio and a measuring instrument. Progress
// goes to standard error, one line per step's result to standard output. The run goes on in the
// program's event loop and ends with finished().
class AlignCommand : public QObject
{
    Q_OBJECT

public:
    explicit AlignCommand(CliArguments arguments, QObject *parent = nullptr);
    ~AlignCommand() override;

    // finished() follows, at once or from the event loop.
    void start();

    // The values a procedure can align: those of the tune data window that a user edits.
    static std::optional<AlignValueInfo> resolveValue(const QString &text);
    // The nearest value name within a few typing errors; empty when none is near.
    static QString suggestName(const QString &text);
    // The instrument's reply time-out, unless RQ73_ALIGN_TIMINGS gives another ("reply=100",
    // milliseconds): tests use it so that a silent instrument costs milliseconds.
    static int instrumentTimeoutFromEnvironment();
    // True when the command line asks for an HTML or PDF report of a run, which is drawn with
    // Qt Gui; looked at before any application object exists.
    static bool drawsReport(int argc, char *argv[]);

signals:
    void finished(ExitCode code);

private:
    ExitCode usageError(const QString &text) const;
    void finish(ExitCode code);
    void onInstrumentOpened();
    void onRunFinished();

    CliArguments m_args;
    bool m_finished = false;
    std::optional<AlignProcedure> m_procedure;
    QString m_procedurePath;
    std::optional<StationFile> m_stationFile;
    std::unique_ptr<StopSignals> m_stops;
    std::unique_ptr<QFile> m_scpiLog;
    std::unique_ptr<Instrument> m_instrument;
    RadioImage m_image;
    std::unique_ptr<LinkAlignRadio> m_radio;
    std::unique_ptr<AlignRun> m_run;
};
