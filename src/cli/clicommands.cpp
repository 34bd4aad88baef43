/*
 * Runs each rq73tune-cli subcommand, handing align to AlignCommand, and reports its end once
 * through finished() with an exit code. start() checks the parsed command line, then either
 * answers at once (help, version, ports, diff, show) or starts a chain of TransferRun steps whose
 * callbacks carry the command on from the event loop. accept() and resolveName() leave their
 * message in m_usageError for usageError() to print. m_image holds the data file being worked on,
 * m_radio the radio as read and m_after the radio after a write, and m_tuneTxTime travels with
 * them into backups and saved files.
 */
#include "clicommands.h"

#include "aligncommand.h"
#include "appstate.h"
#include "imagesession.h"

#include "backupstore.h"
#include "blockplan.h"
#include "climessages.h"
#include "console.h"
#include "datafile.h"
#include "imagemap.h"
#include "livetuneframe.h"
#include "livetunesender.h"
#include "portdoctor.h"
#include "portopen.h"
#include "portprobe.h"
#include "radioimage.h"
#include "serialport.h"
#include "settingsstore.h"
#include "squelchtable.h"
#include "transferrun.h"
#include "txtime.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <limits>

namespace {

// Bounds are held as qlonglong so that a typed value is compared before it is narrowed to 32 bits;
// a typed 5000000000 is refused rather than wrapped.
struct ValueRange
{
    qlonglong low;
    qlonglong high;
};

// What set accepts for a name: the windows' edit range of a tune value, the squelch window's
// thresholds, the transmit time list; any 32-bit word for a word without a name.
ValueRange valueRange(const NamedWord &named)
{
    switch (named.kind) {
    case NamedWord::Kind::Tune:
        return {named.tune->editLow, named.tune->editHigh};
    case NamedWord::Kind::Squelch:
        return {0, SquelchTable::MaxThreshold};
    case NamedWord::Kind::TxTime:
        return {1, TxTime::Items};
    case NamedWord::Kind::Raw:
        break;
    }
    // A word with no name takes the whole int32 range, -2147483648 to 2147483647.
    return {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
}

// Named values read "name (word N)"; a bare word address is labelled by its name alone.
QString wordLabel(const NamedWord &named)
{
    if (named.kind == NamedWord::Kind::Raw)
        return named.name;
    return QStringLiteral("%1 (word %2)").arg(named.name).arg(named.word);
}

void flushErr()
{
    Console::err().flush();
}

} // namespace

// Built once on first call; the texts are marked for translation in the CliCommands context and
// translated when commandHelp() reads them, and their order is the order unknownCommand() lists.
const QList<CliCommands::CommandHelp> &CliCommands::commandHelps()
{
    // Each command's synopsis and only the options it takes, so that "--help" after a command
    // answers the question the technician had at that moment.
    static const QList<CommandHelp> helps{
        {"ports",
         QT_TRANSLATE_NOOP("CliCommands",
                           "Usage: rq73tune-cli ports [--check [--com N]]\n"
                           "\n"
                           "Lists the COM ports that can be opened now, with their devices and\n"
                           "what the system reports about them.\n"
                           "\n"
                           "Options:\n"
                           "  --check    for every port that has a device (or only COM N), say\n"
                           "             whether it can be opened, and if not why and how to fix\n"
                           "             it: another program holding it, a missing group, a\n"
                           "             USB adapter without a driver\n"
                           "  --com N    with --check: check COM port N only\n"
                           "\n"
                           "Exit codes: 0 a port can be opened (with --com: port N can),\n"
                           "4 no port can be opened (with --com: port N cannot).\n")},
        {"read", QT_TRANSLATE_NOOP(
                     "CliCommands",
                     "Usage: rq73tune-cli read FILE [--force] [--no-backup] [--com N] "
                     "[--retries N]\n"
                     "\n"
                     "Reads the whole radio into the data file FILE, and keeps a copy in the\n"
                     "backups folder as a read in the window does.\n"
                     "\n"
                     "Options:\n"
                     "  --force      replace FILE when it is already there; what no\n"
                     "               transfer brings back is kept from it\n"
                     "  --no-backup  keep no copy in the backups folder\n"
                     "  --com N      use COM port N instead of the stored one\n"
                     "  --retries N  when a block keeps failing, answer Retry N times,\n"
                     "               then Cancel\n"
                     "\n"
                     "Exit codes: 0 read, 2 the radio does not answer or FILE is already\n"
                     "there without --force, 3 FILE rejected, 4 the port cannot be opened.\n")},
        {"write",
         QT_TRANSLATE_NOOP("CliCommands",
                           "Usage: rq73tune-cli write FILE [--yes|--direct] [--com N] "
                           "[--retries N]\n"
                           "\n"
                           "Writes the data file FILE into the radio: the radio is read and kept\n"
                           "as a backup first, the changes are listed and asked for, and the\n"
                           "radio is read back afterwards.\n"
                           "\n"
                           "Options:\n"
                           "  --yes        answer the question before the write with yes\n"
                           "  --direct     write at once, without reading the radio first\n"
                           "  --com N      use COM port N instead of the stored one\n"
                           "  --retries N  when a block keeps failing, answer Retry N times,\n"
                           "               then Cancel\n"
                           "\n"
                           "Exit codes: 0 written, 2 the radio does not answer, 3 FILE rejected,\n"
                           "4 the port cannot be opened, 5 the read back differs.\n")},
        {"verify",
         QT_TRANSLATE_NOOP("CliCommands",
                           "Usage: rq73tune-cli verify FILE [--com N] [--retries N]\n"
                           "\n"
                           "Reads the radio and lists the values in which it differs from FILE.\n"
                           "\n"
                           "Options:\n"
                           "  --com N      use COM port N instead of the stored one\n"
                           "  --retries N  when a block keeps failing, answer Retry N times,\n"
                           "               then Cancel\n"
                           "\n"
                           "Exit codes: 0 the same, 2 the radio does not answer, 3 FILE\n"
                           "rejected, 4 the port cannot be opened, 5 they differ.\n")},
        {"get",
         QT_TRANSLATE_NOOP("CliCommands",
                           "Usage: rq73tune-cli get NAME --file FILE\n"
                           "       rq73tune-cli get NAME --radio [--com N] [--retries N]\n"
                           "\n"
                           "Prints one value of a data file, or of the radio after reading it.\n"
                           "NAME is a value's name (freq-adjust, usb.mid.high.power, sq.fm.3.on,\n"
                           "tx-time...; \"show\" lists them all) or a word address from 0 to 511.\n"
                           "\n"
                           "Options:\n"
                           "  --file FILE  the data file to read the value from\n"
                           "  --radio      read the radio instead\n"
                           "  --com N      use COM port N instead of the stored one\n"
                           "  --retries N  when a block keeps failing, answer Retry N times,\n"
                           "               then Cancel\n"
                           "\n"
                           "Exit codes: 0 printed, 1 wrong command line, 2 the radio does not\n"
                           "answer, 3 FILE rejected, 4 the port cannot be opened.\n")},
        {"set",
         QT_TRANSLATE_NOOP("CliCommands",
                           "Usage: rq73tune-cli set NAME VALUE [--file FILE] [--radio] "
                           "[--tx SECONDS] [--com N]\n"
                           "\n"
                           "Stores a value in a data file and/or sends it to the radio at once,\n"
                           "as the tune windows do. A value outside the range of its name is\n"
                           "refused; nothing is stored or sent then.\n"
                           "\n"
                           "Options:\n"
                           "  --file FILE   store the value in the data file FILE\n"
                           "  --radio       send the value to the radio (with --file: first)\n"
                           "  --tx SECONDS  transmit time of a value that keys the transmitter,\n"
                           "                1 to 10; without it the file's transmit time, or 6\n"
                           "  --com N       use COM port N instead of the stored one\n"
                           "\n"
                           "Exit codes: 0 stored or sent, 1 wrong command line, 2 the value is\n"
                           "outside its range, 3 FILE rejected, 4 the port cannot be opened.\n")},
        {"diff", QT_TRANSLATE_NOOP("CliCommands",
                                   "Usage: rq73tune-cli diff FILE1 FILE2\n"
                                   "\n"
                                   "Lists the values in which two data files differ.\n"
                                   "\n"
                                   "Exit codes: 0 the same, 3 a file rejected, 5 they differ.\n")},
        {"show",
         QT_TRANSLATE_NOOP("CliCommands",
                           "Usage: rq73tune-cli show FILE [--json]\n"
                           "\n"
                           "Lists every named value of a data file with its word and caption.\n"
                           "\n"
                           "Options:\n"
                           "  --json  JSON instead of a table\n"
                           "\n"
                           "Exit codes: 0 listed, 3 FILE rejected.\n")},
        {"align",
         QT_TRANSLATE_NOOP("CliCommands",
                           "Usage: rq73tune-cli align PROCEDURE --meter ADDRESS [--no-write]\n"
                           "                          [--save FILE] [--report FILE] [--com N]\n"
                           "                          [--dut-id ID] [--operator NAME]\n"
                           "                          [--station NAME] [--scpi-log FILE]\n"
                           "                          [--station-file FILE] [--temperature C]\n"
                           "\n"
                           "Aligns the radio with a measuring instrument: reads it, runs the\n"
                           "steps of the procedure file and writes the tune data when every step\n"
                           "passed.\n"
                           "\n"
                           "Options:\n"
                           "  --meter ADDRESS  tcp:HOST:PORT or serial:COMn[:BAUD]\n"
                           "  --no-write       leave the radio's memory as it was\n"
                           "  --save FILE      keep what the run ended with in a data file\n"
                           "  --report FILE    a report, JSON, HTML, PDF or JUnit (.xml) by extension\n"
                           "  --com N          use COM port N instead of the stored one\n"
                           "  --dut-id ID      the radio's identity, for the report\n"
                           "  --operator NAME  who ran it, for the report\n"
                           "  --station NAME   where it ran, for the report\n"
                           "  --scpi-log FILE  every line to and from the instrument, with its\n"
                           "                   time\n"
                           "  --station-file FILE\n"
                           "                   the station's instruments with their calibration\n"
                           "                   due dates (JSON); an instrument it does not list,\n"
                           "                   or whose calibration ran out, is not used\n"
                           "  --temperature C  the room's temperature in degrees Celsius, for the\n"
                           "                   report\n"
                           "\n"
                           "A run that does not pass puts back every value it changed, with\n"
                           "frames that do not key the transmitter, and writes nothing; Ctrl+C,\n"
                           "SIGTERM and SIGHUP end it the same way.\n"
                           "\n"
                           "Exit codes: 0 every step passed, 2 the radio does not answer, 3 a bad\n"
                           "procedure or station file, 4 the port cannot be opened, 6 a step outside its\n"
                           "limits, 7 the instrument failed, 129, 130, 143 ended by SIGHUP,\n"
                           "SIGINT or SIGTERM.\n")},
        {"help", QT_TRANSLATE_NOOP(
                     "CliCommands",
                     "Usage: rq73tune-cli help [COMMAND]\n"
                     "       rq73tune-cli COMMAND --help\n"
                     "\n"
                     "Prints the help of COMMAND, or without it the commands and options.\n")},
    };
    return helps;
}

CliCommands::CliCommands(CliArguments arguments, QObject *parent)
    : QObject(parent)
    , m_args(std::move(arguments))
{}

CliCommands::~CliCommands() = default;

// Only the first call emits finished(); a command that has finished cannot finish again with
// another code.
void CliCommands::finish(ExitCode code)
{
    if (m_finished)
        return;
    m_finished = true;
    emit finished(code);
}

// The general help, printed for --help without a command and for "help" alone.
QString CliCommands::usage()
{
    return tr(
        "Usage: rq73tune-cli COMMAND [ARGUMENTS] [OPTIONS]\n"
        "\n"
        "Commands:\n"
        "  ports [--check]          list the COM ports that can be opened, with their devices;\n"
        "                           --check says why a port cannot be opened and the fix\n"
        "  read FILE [--force]      read the radio into the data file FILE; a file already\n"
        "                           there is replaced only with --force\n"
        "  write FILE [--yes|--direct]\n"
        "                           write the data file FILE into the radio: the radio is\n"
        "                           read and kept as a backup first, the changes listed\n"
        "                           and asked for, and the radio read back afterwards\n"
        "  verify FILE              read the radio and compare it with FILE\n"
        "  get NAME --file FILE     print a value of a data file\n"
        "  get NAME --radio         read the radio and print a value\n"
        "  set NAME VALUE [--file FILE] [--radio] [--tx SECONDS]\n"
        "                           store a value in a data file and/or send it to the\n"
        "                           radio at once, as the tune windows do\n"
        "  diff FILE1 FILE2         list the values in which two data files differ\n"
        "  show FILE [--json]       list every named value of a data file\n"
        "  align PROCEDURE --meter ADDRESS [--no-write] [--save FILE] [--report FILE]\n"
        "                           align the radio with a measuring instrument: read it,\n"
        "                           run the steps of the procedure file, write the tune\n"
        "                           data when every step passed (not with --no-write);\n"
        "                           ADDRESS is tcp:HOST:PORT or serial:COMn[:BAUD], the\n"
        "                           report is JSON, HTML, PDF or JUnit XML by its extension\n"
        "  help [COMMAND]           the help of one command (also: COMMAND --help)\n"
        "\n"
        "NAME is the name of a value (freq-adjust, usb.mid.high.power, sq.fm.3.on,\n"
        "tx-time...; \"show\" lists them all) or a word address from 0 to 511.\n"
        "\n"
        "Options:\n"
        "  --com N          use COM port N instead of the stored one\n"
        "  --retries N      when a block keeps failing, answer the question Retry N times,\n"
        "                   then Cancel; without it the question is asked at a terminal\n"
        "                   and answered Cancel when the input is not a terminal\n"
        "  --tx SECONDS     transmit time of a value that keys the transmitter, 1 to 10;\n"
        "                   without it the file's transmit time, or 6 seconds\n"
        "  --json           show: JSON instead of a table\n"
        "  --check          ports: check each port (with --com: port N) and say what\n"
        "                   keeps it from being opened\n"
        "  --force          read: replace the data file FILE when it is already there\n"
        "  --no-backup      read: keep no copy of the radio's data in the backups folder\n"
        "  --yes            write: answer the question before the write with yes\n"
        "  --direct         write: write at once, without reading the radio first\n"
        "  --help           this text\n"
        "  --version        the version\n"
        "\n"
        "Exit codes: 0 success, 1 wrong command line, 2 the radio does not answer (or read\n"
        "would replace a file without --force, or set was given a value outside its range),\n"
        "3 a file rejected, 4 the port cannot be opened, 5 verify, diff or the read back\n"
        "after a write found differences,\n"
        "6 align: a step outside its limits, 7 align: the instrument failed,\n"
        "129, 130, 143 align: ended by SIGHUP, SIGINT or SIGTERM.\n");
}

void CliCommands::start()
{
    // A line that failed to parse ends here with the parser's message, before help or version is
    // looked at.
    if (!m_args.error.isEmpty())
        return finish(usageError(m_args.error));
    const QString &c = m_args.command;
    if (c == QLatin1String("help")) {
        // "help" takes at most one command name and no option but --help.
        if (m_args.positional.size() > 1)
            return finish(usageError(tr("Wrong number of arguments for \"%1\".").arg(c)));
        for (const QString &given : std::as_const(m_args.given)) {
            if (given != QLatin1String("--help"))
                return finish(
                    usageError(tr("The option %1 does not apply to \"%2\".").arg(given, c)));
        }
        // "help --help" prints the help command's own text; plain "help" prints the general usage.
        if (m_args.positional.isEmpty())
            return finish(printHelp(m_args.help ? c : QString()));
        return finish(printHelp(m_args.positional.first()));
    }
    // --help wins over --version and over running the command; with no command it prints the
    // general usage, with an unknown one the unknown-command error.
    if (m_args.help)
        return finish(printHelp(c));
    if (m_args.version) {
        Console::out() << "rq73tune-cli " << QCoreApplication::applicationVersion() << '\n';
        Console::out().flush();
        return finish(ExitCode::Success);
    }

    // Reached only without --help and --version, so "rq73tune-cli" alone is a usage error.
    if (c.isEmpty())
        return finish(usageError(tr("No command given.")));
    // ports, diff and show work synchronously and finish here; read, write, verify, get and set
    // start transfers or call finish() themselves.
    if (c == QLatin1String("ports"))
        return finish(ports());
    if (c == QLatin1String("read"))
        return read();
    if (c == QLatin1String("write"))
        return write();
    if (c == QLatin1String("verify"))
        return verify();
    if (c == QLatin1String("get"))
        return get();
    if (c == QLatin1String("set"))
        return set();
    if (c == QLatin1String("diff"))
        return finish(diff());
    if (c == QLatin1String("show"))
        return finish(show());
    if (c == QLatin1String("align")) {
        // align gets its own copy of the arguments, and its finished() passes through this
        // object's finish(), so the caller sees a single signal.
        m_align = std::make_unique<AlignCommand>(m_args);
        connect(m_align.get(), &AlignCommand::finished, this, &CliCommands::finish);
        return m_align->start();
    }
    return finish(usageError(unknownCommand(c)));
}

// Every command in commandHelps(), help included, is named in the message.
QString CliCommands::unknownCommand(const QString &command)
{
    QStringList names;
    for (const CommandHelp &h : commandHelps())
        names << QString::fromLatin1(h.name);
    return tr("Unknown command: %1. The commands are: %2.")
        .arg(command, names.join(QStringLiteral(", ")));
}

// Matches the command name exactly and returns its translated help; empty for an unknown name,
// which printHelp() turns into an error.
QString CliCommands::commandHelp(const QString &command)
{
    for (const CommandHelp &h : commandHelps()) {
        if (command == QLatin1String(h.name))
            return tr(h.text);
    }
    return {};
}

// Returns ExitCode::Usage for an unknown command and success otherwise.
ExitCode CliCommands::printHelp(const QString &command) const
{
    const QString text = command.isEmpty() ? usage() : commandHelp(command);
    if (text.isEmpty())
        return usageError(unknownCommand(command));
    Console::out() << text;
    Console::out().flush();
    return ExitCode::Success;
}

// The positional count must match exactly and each given option must be in the list; on a mismatch
// the message goes to m_usageError and the caller prints it with usageError().
bool CliCommands::accept(int positionalCount, const QStringList &options)
{
    if (m_args.positional.size() != positionalCount) {
        m_usageError = tr("Wrong number of arguments for \"%1\".").arg(m_args.command);
        return false;
    }
    for (const QString &given : std::as_const(m_args.given)) {
        if (!options.contains(given)) {
            m_usageError = tr("The option %1 does not apply to \"%2\".").arg(given, m_args.command);
            return false;
        }
    }
    return true;
}

// Writes to standard error and flushes, then returns ExitCode::Usage for the caller to pass to
// finish().
ExitCode CliCommands::usageError(const QString &text) const
{
    QTextStream &err = Console::err();
    err << "rq73tune-cli: " << text << '\n'
        << tr("Run \"rq73tune-cli --help\" for the commands and options.") << '\n';
    err.flush();
    return ExitCode::Usage;
}

std::optional<NamedWord> CliCommands::resolveName(const QString &text)
{
    const std::optional<NamedWord> named = NamedWord::resolve(text);
    if (named)
        return named;
    // On an unknown name the message either offers near names or points to show and the highest
    // word address, RadioImage::WordCount - 1; the empty optional is returned in both cases.
    const QStringList near = closestValueNames(text);
    if (!near.isEmpty())
        m_usageError = tr("Unknown value name: %1. Did you mean: %2?")
                           .arg(text, near.join(QStringLiteral(", ")));
    else
        m_usageError = tr("Unknown value name: %1. \"rq73tune-cli show FILE\" lists the names; "
                          "word addresses run from 0 to %2.")
                           .arg(text)
                           .arg(RadioImage::WordCount - 1);
    return named;
}

int CliCommands::comPort() const
{
    // --com wins over the port stored in the settings.
    return m_args.comPort ? *m_args.comPort : SettingsStore::storedComPort();
}

// ReadFromFile fills both the image and the transmit time; on failure the reason is printed and
// FileRejected returned, and every caller stops there.
ExitCode CliCommands::load(const QString &path, RadioImage &image, std::int32_t &tuneTxTime) const
{
    const DataFileResult result = ReadFromFile(path, image, tuneTxTime);
    if (result.ok())
        return ExitCode::Success;
    Console::err() << CliMessages::dataFileProblem(result, path, false) << '\n';
    flushErr();
    return ExitCode::FileRejected;
}

// The counterpart of load() for writing: the reason goes to standard error and the result is
// FileRejected.
ExitCode CliCommands::save(const QString &path, const RadioImage &image,
                           std::int32_t tuneTxTime) const
{
    const DataFileResult result = WriteToFile(path, image, tuneTxTime);
    if (result.ok())
        return ExitCode::Success;
    Console::err() << CliMessages::dataFileProblem(result, path, true) << '\n';
    flushErr();
    return ExitCode::FileRejected;
}

void CliCommands::transfer(RadioImage &image, TransferKind kind, std::function<void(ExitCode)> then)
{
    // The run before is done: it said so from the event loop.
    m_run = std::make_unique<TransferRun>(image, comPort(), m_args.retries);
    // The callback receives the run's exit code and decides whether the command goes on with
    // another transfer or finishes.
    connect(m_run.get(), &TransferRun::finished, this, std::move(then));
    m_run->start(kind);
}

// ---- ports ----

ExitCode CliCommands::ports()
{
    // With --check only --com may join it; without --check no option is accepted at all, so "ports
    // --com 3" is a usage error.
    if (m_args.check) {
        if (!accept(0, {QStringLiteral("--check"), QStringLiteral("--com")}))
            return usageError(m_usageError);
        return checkPorts();
    }
    if (!accept(0, {}))
        return usageError(m_usageError);
    const PortProbe probe = PortProbe::run();
    // Each port prints as COMn, a tab and its device, then, when the system reports anything, a
    // tab and those parts.
    for (const int n : probe.ports) {
        Console::out() << "COM" << n << '\t' << probe.devices.value(n);
        // What the system knows, for telling the cable from other ports; nothing for a port it
        // knows nothing of, so the first two columns stay as a script reads them.
        const PortDetails d = probe.details.value(n);
        QStringList known;
        // Each part is listed only when it is not empty, joined by commas.
        for (const QString &part : {d.description, d.manufacturer, d.usbIdText()}) {
            if (!part.isEmpty())
                known << part;
        }
        if (!known.isEmpty())
            Console::out() << '\t' << known.join(QStringLiteral(", "));
        Console::out() << '\n';
    }
    Console::out().flush();
    // With no port at all the result is PortFailed even though the listing itself worked.
    const bool none = probe.ports.isEmpty();
    if (none)
        Console::err() << PortProbe::noPortAdvice() << '\n';
    // A port that exists but refused to open adds advice and the command that grants access; the
    // listing still stands.
    if (probe.someRefused)
        Console::err() << PortProbe::refusedAdvice() << '\n'
                       << "    " << PortProbe::accessCommand() << '\n';
    flushErr();
    // A script that goes on to a transfer would only fail later, and for a less obvious reason.
    return none ? ExitCode::PortFailed : ExitCode::Success;
}

ExitCode CliCommands::checkPorts()
{
    const PortDoctor::Places places = PortDoctor::Places::system();
    // m_args.comPort, when given, narrows the check to that port.
    const QList<PortDoctor::PortCheck> checks
        = PortDoctor::checkPorts(PortMap::load(), m_args.comPort, places);
    Console::out() << PortDoctor::checkText(checks, PortDoctor::machineFindings(places));
    Console::out().flush();
    // Success needs at least one port that opened; an empty check list gives PortFailed as well as
    // the no-port advice.
    const bool someOpens
        = std::any_of(checks.cbegin(), checks.cend(),
                      [](const PortDoctor::PortCheck &c) { return c.opened.ok(); });
    if (checks.isEmpty()) {
        Console::err() << PortProbe::noPortAdvice() << '\n';
        flushErr();
    }
    return someOpens ? ExitCode::Success : ExitCode::PortFailed;
}

// ---- whole transfers ----

void CliCommands::read()
{
    if (!accept(1, {QStringLiteral("--com"), QStringLiteral("--retries"), QStringLiteral("--force"),
                    QStringLiteral("--no-backup")}))
        return finish(usageError(m_usageError));
    const QString path = m_args.positional.at(0);

    // A data file already there may hold the only copy of another radio's calibration: it is
    // replaced only when the command says so. It then keeps what no transfer brings back (the
    // squelch reference pairs, the words beyond the transfer, the transmit time); anything else
    // in its place is never overwritten.
    m_tuneTxTime = TxTime::StartUpIndex;
    if (QFileInfo::exists(path)) {
        // An existing file is loaded even without --force, into the image the read will fill: a
        // file that cannot be read is refused, and a good one's data outside the transfer carries
        // into the saved result.
        if (const ExitCode loaded = load(path, m_image, m_tuneTxTime);
            loaded != ExitCode::Success) {
            Console::err() << tr("The file was left as it is; nothing was read.") << '\n';
            flushErr();
            return finish(loaded);
        }
        // Ends with NoAnswer, exit code 2 as the read help says, with the file and the radio
        // untouched.
        if (!m_args.force) {
            Console::err() << tr("%1 is already there; nothing was read. Give --force to replace "
                                 "it with the radio's data.")
                                  .arg(QDir::toNativeSeparators(path))
                           << '\n';
            flushErr();
            return finish(ExitCode::NoAnswer);
        }
    }
    transfer(m_image, TransferKind::FullRead,
             [this, path](ExitCode moved) {
                 // A failed transfer leaves the file as it was, since save() is never reached.
                 if (moved != ExitCode::Success)
                     return finish(moved);
                 // A copy in the backup folder, as a read in the window keeps: the radio's data
                 // outlives a file that is later written over.
                 if (!m_args.noBackup) {
                     // A backup that cannot be kept is only reported; the file is still saved and
                     // the exit code comes from the save.
                     const BackupStore::SaveResult kept = ImageSession::keepBackup(
                         m_image, m_tuneTxTime, BackupStore::kindOf(TransferKind::FullRead));
                     if (kept.ok())
                         Console::err() << tr("The radio's data is also kept in the backup %1.")
                                               .arg(QDir::toNativeSeparators(kept.path))
                                        << '\n';
                     else
                         Console::err()
                             << tr("The radio's data could not be kept in the backups folder (%1).")
                                    .arg(kept.errorText)
                             << '\n';
                     flushErr();
                 }
                 // The exit code is the save's: a read that cannot be stored fails with
                 // FileRejected.
                 finish(save(path, m_image, m_tuneTxTime));
             });
}

void CliCommands::write()
{
    if (!accept(1, {QStringLiteral("--com"), QStringLiteral("--retries"),
                    QStringLiteral("--direct"), QStringLiteral("--yes")}))
        return finish(usageError(m_usageError));
    // --direct and --yes together are refused rather than letting one of them win.
    if (m_args.direct && m_args.yes)
        return finish(
            usageError(tr("--direct writes without a question; --yes answers it. Give one.")));
    m_tuneTxTime = TxTime::StartUpIndex;
    if (const ExitCode loaded = load(m_args.positional.at(0), m_image, m_tuneTxTime);
        loaded != ExitCode::Success)
        return finish(loaded);
    // A direct write sends the file at once, with no read, backup, question or read back.
    if (m_args.direct)
        return transfer(m_image, TransferKind::FullWrite, [this](ExitCode c) { finish(c); });
    // Nobody could answer the question: a script says which write it wants.
    if (!m_args.yes && !Console::isTerminal(Console::Stream::In))
        return finish(
            usageError(tr("The input is not a terminal, so nobody can answer the question "
                          "before the write: give --yes to write after the list of changes, or "
                          "--direct to write without reading the radio first. Nothing was "
                          "read or written.")));
    safeWrite();
}

// Starts the checked write: the radio is read into m_radio, then safeWriteAsked() keeps a backup,
// lists and asks, and safeWriteCheck() compares the read back.
void CliCommands::safeWrite()
{
    // The radio as it is now, kept before anything of it is replaced.
    transfer(m_radio, TransferKind::FullRead, [this](ExitCode moved) {
        if (moved != ExitCode::Success)
            return finish(moved);
        safeWriteAsked();
    });
}

void CliCommands::safeWriteAsked()
{
    QTextStream &err = Console::err();
    // The backup is kept before the question, so a declined write still leaves one; failing to
    // keep it stops the command with FileRejected before anything is written.
    const BackupStore::SaveResult kept
        = ImageSession::keepBackup(m_radio, m_tuneTxTime, BackupStore::Kind::BeforeWrite);
    if (!kept.ok()) {
        err << tr("Nothing was written: the radio's data could not be kept in the backups "
                  "folder (%1).")
                   .arg(kept.errorText)
            << '\n';
        flushErr();
        return finish(ExitCode::FileRejected);
    }
    m_keptNote = tr("The radio's data before the write is in the backup %1.")
                     .arg(QDir::toNativeSeparators(kept.path));

    // Each difference gives the radio's value as before and the file's as after, for a full write.
    const QList<ImageCompare::Difference> changes
        = ImageSession::writeChanges(m_radio, m_image, TransferKind::FullWrite);
    for (const ImageCompare::Difference &c : changes) {
        Console::out() << wordLabel(NamedWord::forWord(c.word)) << ": " << tr("radio") << ' '
                       << c.before << " -> " << tr("file") << ' ' << c.after;
        // Words that LiveTune counts as transmit words are marked on their line.
        if (LiveTune::isTransmitWord(c.word))
            Console::out() << "  " << tr("(keys the transmitter)");
        Console::out() << '\n';
    }
    Console::out().flush();
    // The count goes to standard error and the list to standard output, so a script can capture
    // the changes alone.
    if (changes.isEmpty())
        err << tr("The radio already holds every value of this write.") << '\n';
    else
        err << tr("The write changes %n value(s) in the radio.", nullptr, int(changes.size()))
            << '\n';
    err << tr("The radio's data as it is now is kept in the backup %1.")
               .arg(QDir::toNativeSeparators(kept.path))
        << '\n';
    flushErr();

    // With --yes the question is skipped; without --yes this point is reached only with a terminal
    // on standard input.
    if (!m_args.yes) {
        err << tr("Write into the radio? [y/N] ");
        flushErr();
        const QString answer = Console::readLine().trimmed().toLower();
        // English y or yes and their translations are accepted after trimming and lower-casing; an
        // empty line or anything else declines and ends with success, nothing written.
        if (answer != QLatin1String("y") && answer != QLatin1String("yes") && answer != tr("y")
            && answer != tr("yes")) {
            err << tr("Nothing was written.") << '\n';
            flushErr();
            return finish(ExitCode::Success);
        }
    }

    // The write goes from a copy of the file image, so m_image stays as loaded for the comparison
    // after the read back.
    m_after = m_image;
    transfer(m_after, TransferKind::FullWrite, [this](ExitCode written) {
        // A failed write still points to the backup taken before it.
        if (written != ExitCode::Success) {
            Console::err() << m_keptNote << '\n';
            flushErr();
            return finish(written);
        }
        // The read back starts from an empty image, so no value left over from the file can pass
        // for one the radio returned.
        m_after = RadioImage();
        transfer(m_after, TransferKind::FullRead, [this](ExitCode moved) {
            if (moved != ExitCode::Success) {
                Console::err() << tr("Written, but the read back did not complete, so the write "
                                     "is not checked.")
                               << '\n'
                               << m_keptNote << '\n';
                flushErr();
                return finish(moved);
            }
            safeWriteCheck();
        });
    });
}

void CliCommands::safeWriteCheck()
{
    QTextStream &err = Console::err();
    // Here the read back is before and the file is after, which is why the printed line names the
    // file first.
    const QList<ImageCompare::Difference> left
        = ImageSession::writeChanges(m_after, m_image, TransferKind::FullWrite);
    for (const ImageCompare::Difference &c : left)
        Console::out() << wordLabel(NamedWord::forWord(c.word)) << ": " << tr("file") << ' '
                       << c.after << ", " << tr("radio") << ' ' << c.before << '\n';
    Console::out().flush();
    // Any remaining difference ends with Differs; the backup note is printed in both cases.
    if (!left.isEmpty()) {
        err << tr("Written, but the radio differs from the data in %n value(s).", nullptr,
                  int(left.size()))
            << '\n'
            << m_keptNote << '\n';
        flushErr();
        return finish(ExitCode::Differs);
    }
    err << tr("Written and checked: the radio holds every value of this write.") << '\n'
        << m_keptNote << '\n';
    flushErr();
    finish(ExitCode::Success);
}

void CliCommands::verify()
{
    if (!accept(1, {QStringLiteral("--com"), QStringLiteral("--retries")}))
        return finish(usageError(m_usageError));
    m_tuneTxTime = TxTime::StartUpIndex;
    // The file is loaded first, so a rejected file ends the command before the port is opened.
    if (const ExitCode loaded = load(m_args.positional.at(0), m_image, m_tuneTxTime);
        loaded != ExitCode::Success)
        return finish(loaded);
    transfer(m_radio, TransferKind::FullRead, [this](ExitCode moved) {
        if (moved != ExitCode::Success)
            return finish(moved);
        // Before is the file's value and after the radio's; the line prints the file first and the
        // radio second.
        const QList<ImageCompare::Difference> differences
            = ImageSession::differencesFromRadio(m_image, m_radio);
        const int differing = int(differences.size());
        for (const ImageCompare::Difference &d : differences) {
            Console::out() << wordLabel(NamedWord::forWord(d.word)) << ": " << tr("file") << ' '
                           << d.before << ", " << tr("radio") << ' ' << d.after << '\n';
        }
        Console::out().flush();
        if (differing == 0) {
            Console::err() << tr("The radio holds the same data as the file.") << '\n';
            flushErr();
            return finish(ExitCode::Success);
        }
        Console::err() << tr("The radio differs from the file in %n value(s).", nullptr, differing)
                       << '\n';
        flushErr();
        finish(ExitCode::Differs);
    });
}

// ---- single values ----

void CliCommands::get()
{
    // The accepted options depend on --radio: the radio form takes --com and --retries, the file
    // form only --file.
    const QStringList options
        = m_args.radio ? QStringList{QStringLiteral("--radio"), QStringLiteral("--com"),
                                     QStringLiteral("--retries")}
                       : QStringList{QStringLiteral("--file")};
    // True when both or neither of --radio and --file are given.
    if (m_args.radio == !m_args.file.isEmpty())
        return finish(usageError(tr("Give either a data file with --file or --radio.")));
    // accept() runs after the either-or check, so "get x" with neither option gets that message
    // rather than one about options.
    if (!accept(1, options))
        return finish(usageError(m_usageError));
    const std::optional<NamedWord> named = resolveName(m_args.positional.at(0));
    if (!named)
        return finish(usageError(m_usageError));

    m_tuneTxTime = TxTime::StartUpIndex;
    // The transmit time prints as seconds from m_tuneTxTime; any other name prints its image word
    // as a number.
    const auto print = [this, named] {
        if (named->kind == NamedWord::Kind::TxTime)
            Console::out() << TxTime::seconds(m_tuneTxTime) << '\n';
        else
            Console::out() << m_image.ReadImageWord(named->word) << '\n';
        Console::out().flush();
        finish(ExitCode::Success);
    };
    if (!m_args.radio) {
        if (const ExitCode loaded = load(m_args.file, m_image, m_tuneTxTime);
            loaded != ExitCode::Success)
            return finish(loaded);
        return print();
    }
    // Only tune values and squelch words up to ImageMap::LastTransferredWord come back from the
    // radio; the transmit time and bare words are refused.
    const bool transferred = named->kind == NamedWord::Kind::Tune
                             || (named->kind == NamedWord::Kind::Squelch
                                 && named->word <= ImageMap::LastTransferredWord);
    if (!transferred)
        return finish(usageError(
            tr("The radio does not report %1: it is kept in data files only.").arg(named->name)));
    // A squelch word needs only the squelch read; every other value reads the whole radio.
    const TransferKind kind = named->kind == NamedWord::Kind::Squelch ? TransferKind::SquelchRead
                                                                      : TransferKind::FullRead;
    transfer(m_image, kind, [this, print](ExitCode moved) {
        if (moved != ExitCode::Success)
            return finish(moved);
        print();
    });
}

void CliCommands::set()
{
    if (!accept(2, {QStringLiteral("--file"), QStringLiteral("--radio"), QStringLiteral("--tx"),
                    QStringLiteral("--com")}))
        return finish(usageError(m_usageError));
    if (!m_args.radio && m_args.file.isEmpty())
        return finish(
            usageError(tr("Give a data file with --file, the radio with --radio, or both.")));
    const std::optional<NamedWord> named = resolveName(m_args.positional.at(0));
    if (!named)
        return finish(usageError(m_usageError));
    const QString typed = m_args.positional.at(1);
    bool isNumber = false;
    // The value is parsed as a 64-bit number after trimming, so that the range check below sees
    // even an oversized number unchanged.
    const qlonglong number = typed.trimmed().toLongLong(&isNumber);
    if (!isNumber)
        return finish(usageError(tr("\"%1\" is not a whole number.").arg(typed)));

    // Only tune and squelch values can go to the radio; these refusals come before the range check
    // and before any file is read.
    if (m_args.radio) {
        switch (named->kind) {
        case NamedWord::Kind::TxTime:
            return finish(
                usageError(tr("The transmit time is kept in the data file; it is never sent "
                              "to the radio. Use --tx to choose it for one value.")));
        case NamedWord::Kind::Raw:
            return finish(
                usageError(tr("%1 is not a tune value; the tune windows never send it to the "
                              "radio.")
                               .arg(named->name)));
        case NamedWord::Kind::Squelch:
            // A Test frame carries the pair; the other half has to come from somewhere.
            if (m_args.file.isEmpty())
                return finish(usageError(tr("A squelch value goes to the radio together with the "
                                            "other value of its row; give the data file that holds "
                                            "them with --file.")));
            break;
        case NamedWord::Kind::Tune:
            break;
        }
    }

    // The windows clamp what a technician types and show it; a script would never see that, so
    // a mistyped value is refused before anything is stored or sent.
    const ValueRange range = valueRange(*named);
    // A refused value ends with OutOfRange before the file is even loaded.
    if (number < range.low || number > range.high) {
        Console::err() << tr("%1 is outside the range of %2: %3 to %4. Nothing was stored or "
                             "sent.")
                              .arg(typed.trimmed(), named->name)
                              .arg(range.low)
                              .arg(range.high)
                       << '\n';
        flushErr();
        return finish(ExitCode::OutOfRange);
    }
    // The range check keeps every accepted value within int32, so this cast loses nothing.
    const auto value = static_cast<std::int32_t>(number);

    m_tuneTxTime = TxTime::StartUpIndex;
    if (!m_args.file.isEmpty()) {
        // The file is loaded before the value is set, so the new value lands among the file's
        // other data and a squelch value sent to the radio finds the other value of its row.
        if (const ExitCode loaded = load(m_args.file, m_image, m_tuneTxTime);
            loaded != ExitCode::Success)
            return finish(loaded);
    }

    // The transmit time is kept as a zero-based item: "set tx-time 6" stores 5.
    if (named->kind == NamedWord::Kind::TxTime)
        m_tuneTxTime = value - 1;
    else
        m_image.WriteImageWord(named->word, value);

    // With both, the file changes only once the radio has the value: a file that says what the
    // radio does not hold would be believed later.
    const auto store = [this] {
        // Saves only when --file was given, and is called only once any radio step has succeeded.
        if (!m_args.file.isEmpty()) {
            if (const ExitCode saved = save(m_args.file, m_image, m_tuneTxTime);
                saved != ExitCode::Success) {
                // With --radio the value has already reached the radio, so a failed save is
                // announced as a split between radio and file.
                if (m_args.radio) {
                    Console::err() << tr("The radio has the new value; the file does not.") << '\n';
                    flushErr();
                }
                return finish(saved);
            }
        }
        finish(ExitCode::Success);
    };
    if (!m_args.radio)
        return store();
    // The window sends with the item its list shows: the file's transmit time, or the one it
    // starts with.
    const int index = m_args.txSeconds ? *m_args.txSeconds - 1 : TxTime::item(m_tuneTxTime);
    // When the send fails the file is not saved, and the message says so.
    sendLive(*named, index, value, [this, store](ExitCode sent) {
        if (sent == ExitCode::Success)
            return store();
        if (!m_args.file.isEmpty()) {
            Console::err() << tr("%1 was left as it is.").arg(QDir::toNativeSeparators(m_args.file))
                           << '\n';
            flushErr();
        }
        finish(sent);
    });
}

// Sends one value over the same live link the tune windows use and calls then with the result, at
// once when the port does not open and from the event loop otherwise.
void CliCommands::sendLive(const NamedWord &named, int txTimeIndex, std::int32_t value,
                           std::function<void(ExitCode)> then)
{
    const int com = comPort();
    // The live link drops a frame silently when the port cannot be opened; a script has to know.
    {
        // The probe port is opened only to see whether it can be, and lives just for this block,
        // before the session uses the port.
        SerialPort probe;
        const PortOpenResult opened = openSerialPort(probe, com);
        // PortDoctor::explain() turns the open failure into a message; then gets PortFailed at
        // once, before any session exists.
        if (!opened.ok()) {
            Console::err() << PortDoctor::explain(opened) << '\n'
                           << tr("Nothing was sent to the radio.") << '\n';
            flushErr();
            return then(ExitCode::PortFailed);
        }
    }

    // The same live link and frames as the windows, on an image of the command's own.
    m_liveState = std::make_unique<AppState>();
    // A separate AppState for this session, with ComPortNumber set to the chosen port.
    m_liveState->ComPortNumber = com;
    m_liveSession = std::make_unique<ImageSession>(*m_liveState);
    ImageSession &session = *m_liveSession;
    // The session starts from the command's image and the chosen transmit item.
    session.startWith(m_image, txTimeIndex);
    // Filled by the liveFrameFinished handler and read by report; shared through a pointer because
    // both lambdas outlive this call.
    struct Sent
    {
        bool drained = false;
        int keyed = 0;
    };
    const auto sent = std::make_shared<Sent>();
    connect(&session, &ImageSession::liveFrameFinished, this,
            [this, sent](int, LiveFrameOutcome outcome) {
                // Each finished frame overwrites both fields, so the last one decides what report
                // says.
                sent->drained = outcome == LiveFrameOutcome::Sent;
                // The frame's own command byte is what the radio acts on.
                sent->keyed = LiveTune::keyedSeconds(m_liveSession->liveLink().finishedFrame());
            });
    const QString name = named.name;
    // The report answers from what the last finished frame recorded; with no frame recorded,
    // drained stays false and the result is PortFailed.
    const auto report = [this, sent, name, value, com, then] {
        if (sent->drained) {
            // A keyed time of 0 from LiveTune::keyedSeconds() is reported as not keyed.
            if (sent->keyed > 0)
                Console::out() << tr("Sent %1 = %2 to the radio; the transmitter was keyed for "
                                     "%3 s.")
                                      .arg(name)
                                      .arg(value)
                                      .arg(sent->keyed)
                               << '\n';
            else
                Console::out() << tr("Sent %1 = %2 to the radio; the transmitter was not keyed.")
                                      .arg(name)
                                      .arg(value)
                               << '\n';
            Console::out().flush();
            return then(ExitCode::Success);
        }
        Console::err() << tr("The frame did not leave the port %1.").arg(portDeviceName(com))
                       << '\n';
        flushErr();
        then(ExitCode::PortFailed);
    };
    // Reported from the event loop, once the live link has let go of its signal.
    connect(&session.liveLink(), &LiveTuneSender::idle, this,
            [this, report] { QMetaObject::invokeMethod(this, report, Qt::QueuedConnection); });
    // A squelch value is sent with its row: the box is rounded down to even, so box 5 and box 4
    // both send the pair starting at box 4.
    if (named.kind == NamedWord::Kind::Squelch)
        session.sendSquelchTest(SquelchTable::boxWord(named.box - named.box % 2));
    else
        session.sendTuneValue(named.word);
    // When the link is not busy right after the send, the report is queued directly rather than
    // waiting for idle.
    if (!session.liveLinkBusy())
        QMetaObject::invokeMethod(this, report, Qt::QueuedConnection);
}

// ---- files ----

ExitCode CliCommands::diff()
{
    // diff takes exactly two files and no option.
    if (!accept(2, {}))
        return usageError(m_usageError);
    RadioImage a;
    RadioImage b;
    std::int32_t txA = TxTime::StartUpIndex;
    std::int32_t txB = TxTime::StartUpIndex;
    // The first file that fails to load ends the command with its code; the second is not read
    // then.
    if (const ExitCode loaded = load(m_args.positional.at(0), a, txA); loaded != ExitCode::Success)
        return loaded;
    if (const ExitCode loaded = load(m_args.positional.at(1), b, txB); loaded != ExitCode::Success)
        return loaded;

    bool differs = false;
    QTextStream &out = Console::out();
    // Every word of the image is compared, named or not, with the first file's value before the
    // arrow.
    for (int w = 0; w < RadioImage::WordCount; ++w) {
        const std::int32_t va = a.ReadImageWord(w);
        const std::int32_t vb = b.ReadImageWord(w);
        if (va == vb)
            continue;
        differs = true;
        out << wordLabel(NamedWord::forWord(w)) << ": " << va << " -> " << vb << '\n';
    }
    // The transmit time lives outside the image words, so it is compared on its own and printed in
    // seconds.
    if (txA != txB) {
        differs = true;
        out << "tx-time: " << TxTime::seconds(txA) << " -> " << TxTime::seconds(txB) << '\n';
    }
    out.flush();
    // Differs when any word or the transmit time differs, success otherwise.
    return differs ? ExitCode::Differs : ExitCode::Success;
}

ExitCode CliCommands::show()
{
    if (!accept(1, {QStringLiteral("--json")}))
        return usageError(m_usageError);
    const QString path = m_args.positional.at(0);
    RadioImage image;
    std::int32_t tuneTxTime = TxTime::StartUpIndex;
    if (const ExitCode loaded = load(path, image, tuneTxTime); loaded != ExitCode::Success)
        return loaded;

    QTextStream &out = Console::out();
    const QList<NamedWord> &all = NamedWord::all();
    // The JSON lists each named value with its word and value, gives the transmit time both as
    // stored and in seconds, and makes the file path absolute.
    if (m_args.json) {
        QJsonArray values;
        for (const NamedWord &n : all) {
            values.append(QJsonObject{{QStringLiteral("name"), n.name},
                                      {QStringLiteral("word"), n.word},
                                      {QStringLiteral("value"), image.ReadImageWord(n.word)}});
        }
        const QJsonObject root{
            {QStringLiteral("file"), QFileInfo(path).absoluteFilePath()},
            {QStringLiteral("txTime"),
             QJsonObject{{QStringLiteral("stored"), tuneTxTime},
                         {QStringLiteral("seconds"), TxTime::seconds(tuneTxTime)}}},
            {QStringLiteral("values"), values},
        };
        out << QJsonDocument(root).toJson(QJsonDocument::Indented);
        out.flush();
        return ExitCode::Success;
    }

    // The name column is as wide as the longest name plus two spaces; the value column's 11
    // characters fit -2147483648.
    qsizetype nameWidth = 0;
    for (const NamedWord &n : all)
        nameWidth = std::max(nameWidth, n.name.size());
    auto line = [&](const QString &name, const QString &word, const QString &value,
                    const QString &caption) {
        out << name.leftJustified(nameWidth + 2) << word.rightJustified(5) << "  "
            << value.rightJustified(11) << "  " << caption << '\n';
    };
    // The header and the rows share line(), so the columns stay aligned.
    line(tr("NAME"), tr("WORD"), tr("VALUE"), tr("CAPTION"));
    for (const NamedWord &n : all)
        line(n.name, QString::number(n.word), QString::number(image.ReadImageWord(n.word)),
             n.caption());
    // The transmit time row comes last, with an empty word column and the caption of a NamedWord
    // of kind TxTime.
    NamedWord tx;
    tx.kind = NamedWord::Kind::TxTime;
    line(QStringLiteral("tx-time"), QString(), QString::number(TxTime::seconds(tuneTxTime)),
         tx.caption());
    out.flush();
    return ExitCode::Success;
}
