#pragma once

#include "alignprocedure.h"
#include "alignradio.h"
#include "alignresult.h"
#include "stationfile.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AlignRun;
class Instrument;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

// Program > Auto Align...: runs an alignment procedure against the radio and a measuring
// instrument and shows each step live (try, value, reading, result).
//
// The window owns no cable and no image. Each Start asks makeRadio for the radio of one run: the
// main window passes one over the session's live link, so every try goes through the image and
// the undo history like an edit. The procedure's value names are resolved by resolveTuneValue,
// the values of the tune data window a user edits.
class FormAutoAlign : public QWidget
{
    Q_OBJECT
public:
    using RadioFactory = std::function<std::unique_ptr<AlignRadio>()>;

    explicit FormAutoAlign(RadioFactory makeRadio, QWidget *parent = nullptr);
    ~FormAutoAlign() override;

    static std::optional<AlignValueInfo> resolveTuneValue(const QString &text);

    // The name of the radio for a report's file name ("radio1" for radio1.rdat); without it
    // the report is named by the date alone.
    void setRadioName(std::function<QString()> radioName) { m_radioName = std::move(radioName); }
    // The name the Save Report dialog proposes: the radio and the date, in the last folder used.
    QString proposedReportPath() const;
    // The folder of the procedures that come with the program; empty when none is found.
    static QString shippedProceduresFolder();

    QSize sizeHint() const override;

    // Instrument replies slower than this are a fault; tests pass a short one.
    void setInstrumentTimeoutMs(int ms) { m_instrumentTimeoutMs = ms; }

    bool isRunning() const;
    // The last run's result; empty before the first.
    const AlignRunResult *lastResult() const;
    // false after showing why.
    bool saveReportTo(const QString &path);

    void Start();
    void Stop();
    void SaveReport();
    void BrowseProcedure();

signals:
    void runFinished(AlignRunResult::Outcome outcome);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showProcedure(const AlignProcedure &procedure);
    // Reads the procedure file named in the window and shows its steps before any Start.
    void previewProcedure();
    void remember() const;
    void showStep(int index);
    void onOpened();
    void onFinished(AlignRunResult::Outcome outcome);
    void fail(const QString &text);
    void setRunning(bool running);
    void log(const QString &line);

    RadioFactory m_makeRadio;
    std::function<QString()> m_radioName;
    int m_instrumentTimeoutMs;
    std::optional<AlignProcedure> m_procedure;
    std::optional<StationFile> m_stationFile;
    std::optional<double> m_temperature;
    std::unique_ptr<Instrument> m_instrument;
    std::unique_ptr<AlignRadio> m_radio;
    AlignRun *m_run = nullptr;
    std::optional<AlignRunResult> m_result;

    QLabel *LabelInstrument;
    QLineEdit *TextInstrument;
    QLabel *LabelProcedure;
    QLineEdit *TextProcedure;
    QPushButton *CommandBrowse;
    QCheckBox *CheckWrite;
    QLabel *LabelDut;
    QLineEdit *TextDut;
    QLabel *LabelOperator;
    QLineEdit *TextOperator;
    QLabel *LabelStation;
    QLineEdit *TextStation;
    QLabel *LabelStationFile;
    QLineEdit *TextStationFile;
    QLabel *LabelTemperature;
    QLineEdit *TextTemperature;
    QLabel *LabelPlan;
    QTableWidget *TableSteps;
    QPlainTextEdit *TextLog;
    QLabel *LabelStatus;
    QPushButton *CommandStart;
    QPushButton *CommandStop;
    QPushButton *CommandSaveReport;
};
