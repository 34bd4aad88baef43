#pragma once

#include "cliarguments.h"
#include "exitcode.h"
#include "namedword.h"
#include "radioimage.h"
#include "transferkind.h"

#include <QCoreApplication>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class AlignCommand;
class AppState;
class ImageSession;
class TransferRun;

// The subcommands of rq73tune-cli. Results go to standard output, messages and progress to
// standard error; every command ends with one of the exit codes, given by finished(). A command
// that talks to the radio or an instrument goes on in the program's one event loop.
class CliCommands : public QObject
{
    Q_OBJECT

public:
    explicit CliCommands(CliArguments arguments, QObject *parent = nullptr);
    ~CliCommands() override;

    // finished() follows, at once or from the event loop.
    void start();

    static QString usage();
    // One command's synopsis and options; empty for a name that is no command.
    static QString commandHelp(const QString &command);

signals:
    void finished(ExitCode code);

private:
    struct CommandHelp
    {
        const char *name;
        const char *text; // translated in the context CliCommands
    };
    static const QList<CommandHelp> &commandHelps();
    static QString unknownCommand(const QString &command);
    ExitCode printHelp(const QString &command) const;
    void finish(ExitCode code);

    ExitCode ports();
    ExitCode checkPorts();
    void read();
    // The write as the windows do it by default: read, keep, list, ask, write, read back.
    void safeWrite();
    void safeWriteAsked();
    void safeWriteCheck();
    void write();
    void verify();
    void get();
    void set();
    ExitCode diff();
    ExitCode show();

    // Refuses a wrong number of plain arguments, or options the command does not take.
    bool accept(int positionalCount, const QStringList &options);
    ExitCode usageError(const QString &text) const;
    std::optional<NamedWord> resolveName(const QString &text);

    ExitCode load(const QString &path, RadioImage &image, std::int32_t &tuneTxTime) const;
    ExitCode save(const QString &path, const RadioImage &image, std::int32_t tuneTxTime) const;
    // Runs one transfer of image, then: with its exit code.
    void transfer(RadioImage &image, TransferKind kind, std::function<void(ExitCode)> then);
    // value: what the command line gave, for the line that says what was sent.
    void sendLive(const NamedWord &named, int txTimeIndex, std::int32_t value,
                  std::function<void(ExitCode)> then);
    int comPort() const;

    CliArguments m_args;
    QString m_usageError;
    bool m_finished = false;
    // The words a command works on across its steps: the file's (or the value's), the radio's
    // as read, and the radio's after a write.
    RadioImage m_image;
    RadioImage m_radio;
    RadioImage m_after;
    std::int32_t m_tuneTxTime = 0;
    QString m_keptNote;
    std::unique_ptr<TransferRun> m_run;
    std::unique_ptr<AppState> m_liveState;
    std::unique_ptr<ImageSession> m_liveSession;
    std::unique_ptr<AlignCommand> m_align;
};
