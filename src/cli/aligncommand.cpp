/*
 * Drives one align command from the parsed command line to an exit code. start() checks the
 * options, loads the procedure and any station file, installs the stop signals and opens the
 * instrument; the instrument's opened signal then builds a LinkAlignRadio over m_image and an
 * AlignRun. The run's end comes back through the event loop to onRunFinished(), which prints the
 * step lines, picks the exit code, saves the image and writes the report. finish() emits
 * finished() at most once, so the several paths that can end the command cannot report twice.
 */
#include "aligncommand.h"

#include "alignreport.h"
#include "alignrun.h"
#include "backupstore.h"
#include "climessages.h"
#include "console.h"
#include "datafile.h"
#include "instrument.h"
#include "linkalignradio.h"
#include "namedword.h"
#include "radioimage.h"
#include "settingsstore.h"
#include "stopsignals.h"
#include "transferrun.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// The transmit time a data file saved by align keeps: the tune data window's start-up item.
constexpr std::int32_t DefaultTxTimeIndex = 5;

// Flushes standard error so that a message is out before the command goes on or ends.
void flushErr()
{
    Console::err().flush();
}

} // namespace

AlignCommand::AlignCommand(CliArguments arguments, QObject *parent)
    : QObject(parent)
    , m_args(std::move(arguments))
{}

AlignCommand::~AlignCommand() = default;

// Only the first call emits finished(); a stop signal, an instrument failure and the run's end may
// each reach here, and later calls are dropped.
void AlignCommand::finish(ExitCode code)
{
    if (m_finished)
        return;
    m_finished = true;
    emit finished(code);
}

std::optional<AlignValueInfo> AlignCommand::resolveValue(const QString &text)
{
    const std::optional<NamedWord> named = NamedWord::resolve(text);
    // Anything but an editable tune value is refused, so a procedure cannot name a squelch
    // threshold, the transmit time or a bare word address.
    if (!named || named->kind != NamedWord::Kind::Tune || !named->tune->editable)
        return std::nullopt;
    AlignValueInfo info;
    info.name = named->name;
    info.word = named->word;
    info.rangeLow = named->tune->editLow;
    info.rangeHigh = named->tune->editHigh;
    info.transmit = named->tune->transmit;
    return info;
}

// Offers only names that resolveValue() accepts, so a suggestion never points at a value the
// procedure could not align.
QString AlignCommand::suggestName(const QString &text)
{
    QStringList names;
    for (const NamedWord &n : NamedWord::all()) {
        if (resolveValue(n.name))
            names.append(n.name);
    }
    return AlignProcedure::closestName(text, names);
}

int AlignCommand::instrumentTimeoutFromEnvironment()
{
    const QString text = qEnvironmentVariable("RQ73_ALIGN_TIMINGS");
    // Entries are split at commas and each must be exactly one name and one value:
    // "tx=5,reply=100" gives 100, while "reply=0", "reply=x" or "reply=1=2" are passed over and
    // leave the default.
    for (const QString &entry : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList pair = entry.split(QLatin1Char('='));
        bool ok = false;
        const int value = pair.size() == 2 ? pair.at(1).trimmed().toInt(&ok) : 0;
        if (ok && value > 0 && pair.at(0).trimmed() == QLatin1String("reply"))
            return value;
    }
    return Instrument::DefaultReplyTimeoutMs;
}

// Parses argv by itself with the same parser the command uses, skipping the program name, so it
// can run before any application object exists.
bool AlignCommand::drawsReport(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const CliArguments parsed = CliArguments::parse(arguments);
    if (parsed.command != QLatin1String("align") || parsed.report.isEmpty())
        return false;
    const std::optional<AlignReport::Format> format = AlignReport::formatFor(parsed.report);
    // A .json or .xml report, or a name with an unknown extension, needs no drawing and gives
    // false.
    return format && (*format == AlignReport::Format::Html || *format == AlignReport::Format::Pdf);
}

// Prints the message with the hint to see --help and gives ExitCode::Usage for the caller to
// finish with.
ExitCode AlignCommand::usageError(const QString &text) const
{
    QTextStream &err = Console::err();
    err << "rq73tune-cli: " << text << '\n'
        << QCoreApplication::translate("CliCommands",
                                       "Run \"rq73tune-cli --help\" for the commands and options.")
        << '\n';
    err.flush();
    return ExitCode::Usage;
}

void AlignCommand::start()
{
    // The options align takes; any other option given is refused before anything is opened.
    const QStringList allowed{
        QStringLiteral("--meter"),    QStringLiteral("--no-write"), QStringLiteral("--save"),
        QStringLiteral("--report"),   QStringLiteral("--com"),      QStringLiteral("--dut-id"),
        QStringLiteral("--operator"), QStringLiteral("--station"),  QStringLiteral("--scpi-log"),
        QStringLiteral("--station-file"), QStringLiteral("--temperature")};
    // Every check up to the procedure file runs before any file or port is touched, so a
    // command-line mistake ends with the usage code and nothing sent.
    if (m_args.positional.size() != 1)
        return finish(usageError(
            QCoreApplication::translate("CliCommands", "Wrong number of arguments for \"%1\".")
                .arg(m_args.command)));
    for (const QString &given : std::as_const(m_args.given)) {
        if (!allowed.contains(given))
            return finish(usageError(QCoreApplication::translate(
                                         "CliCommands", "The option %1 does not apply to \"%2\".")
                                         .arg(given, m_args.command)));
    }
    if (m_args.meter.isEmpty())
        return finish(usageError(tr("Give the measuring instrument with --meter, for example "
                                    "--meter tcp:192.168.1.20:5025.")));
    QString addressError;
    const std::optional<Instrument::Address> address
        = Instrument::parseAddress(m_args.meter, &addressError);
    if (!address)
        return finish(usageError(addressError));
    if (!m_args.report.isEmpty() && !AlignReport::formatFor(m_args.report))
        return finish(
            usageError(tr("The report must be a .json, .html, .pdf or .xml (JUnit) file.")));

    QTextStream &err = Console::err();
    const QString procedurePath = m_args.positional.at(0);
    // The two static functions let the procedure's loader accept only alignable names and suggest
    // one for a mistyped name.
    const ParsedProcedure parsed = AlignProcedure::load(procedurePath, &AlignCommand::resolveValue,
                                                        &AlignCommand::suggestName);
    if (!parsed.procedure) {
        err << procedurePath << ": " << parsed.error << '\n';
        flushErr();
        return finish(ExitCode::FileRejected);
    }
    m_procedure = parsed.procedure;
    m_procedurePath = procedurePath;
    // A station file is optional; when one is given and cannot be read or parsed, the command
    // stops before the instrument is created.
    if (!m_args.stationFile.isEmpty()) {
        QString stationError;
        m_stationFile = StationFile::load(m_args.stationFile, &stationError);
        if (!m_stationFile) {
            err << m_args.stationFile << ": " << stationError << '\n'
                << tr("Nothing was sent to the radio.") << '\n';
            flushErr();
            return finish(ExitCode::FileRejected);
        }
    }

    // From here a signal ends the command as Stop would, with the values put back.
    m_stops = std::make_unique<StopSignals>();
    m_instrument = Instrument::create(*address);
    // The reply time-out is set before the instrument is opened.
    m_instrument->setReplyTimeoutMs(instrumentTimeoutFromEnvironment());
    if (!m_args.scpiLog.isEmpty()) {
        m_scpiLog = std::make_unique<QFile>(m_args.scpiLog);
        // The log is emptied on open; a log that cannot be opened ends the command before the
        // instrument is opened.
        if (!m_scpiLog->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            Console::err() << m_args.scpiLog << ": " << m_scpiLog->errorString() << '\n'
                           << tr("Nothing was sent to the radio.") << '\n';
            flushErr();
            return finish(ExitCode::FileRejected);
        }
        // Each line is written as local time with milliseconds and its UTC offset, the direction
        // character and the text, joined by single spaces.
        m_instrument->setTrafficLog([this](char direction, const QString &line) {
            const QDateTime now = QDateTime::currentDateTime();
            m_scpiLog->write(
                now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODateWithMs).toUtf8() + ' '
                + direction + ' ' + line.toUtf8() + '\n');
            // Kept on disk line by line: the log is most wanted when a run goes wrong.
            m_scpiLog->flush();
        });
    }
    connect(m_stops.get(), &StopSignals::stopRequested, this, [this](int signal) {
        // Once a run exists, the run itself ends the command: stop() makes it finish, and
        // onRunFinished() then reports with the signal's exit code.
        if (m_run) {
            Console::err() << tr("%1 received: stopping.").arg(StopSignals::name(signal)) << '\n';
            Console::err().flush();
            m_run->stop();
            return;
        }
        // Before a run, only the instrument may be open, so closing it and finishing with the
        // signal's exit code is all there is to undo.
        m_instrument->close();
        Console::err()
            << tr("Stopped by %1; nothing was sent to the radio.").arg(StopSignals::name(signal))
            << '\n';
        flushErr();
        finish(static_cast<ExitCode>(m_stops->exitCode()));
    });
    connect(m_instrument.get(), &Instrument::opened, this, &AlignCommand::onInstrumentOpened);
    connect(m_instrument.get(), &Instrument::failed, this,
            [this](const Instrument::Reading &failure) {
                // Once the run exists, its instrument faults are part of the run's outcome, so
                // only a failure before the run is reported here.
                if (m_run || m_finished)
                    return;
                Console::err() << Instrument::faultText(failure.fault) << ' '
                               << m_instrument->description() << ": " << failure.detail << '\n'
                               << tr("Nothing was sent to the radio.") << '\n';
                flushErr();
                finish(ExitCode::InstrumentFault);
            });
    // open() answers later with opened() or failed(); the command waits in the event loop
    // meanwhile.
    m_instrument->open();
}

void AlignCommand::onInstrumentOpened()
{
    // Guards against a second opened() and against one arriving after a stop or a failure already
    // ended the command.
    if (m_run || m_finished)
        return;
    // --com wins over the port stored in the settings.
    const int com = m_args.comPort ? *m_args.comPort : SettingsStore::storedComPort();
    // The radio reads into and writes from m_image, the same image that --save later stores.
    m_radio = std::make_unique<LinkAlignRadio>(m_image, com);
    m_radio->setTimings(TransferRun::timingsFromEnvironment());
    // Backups made during the run carry the same transmit time item as a file saved by --save.
    m_radio->setBackup(BackupStore::defaultFolder(), DefaultTxTimeIndex);
    AlignRun::Options options;
    options.writeAtEnd = !m_args.noWrite;
    options.procedureFile = QFileInfo(m_procedurePath).absoluteFilePath();
    options.dutId = m_args.dutId;
    options.operatorName = m_args.operatorName;
    options.station = m_args.station;
    // An absent station file or temperature is passed on as an empty optional.
    options.stationFile = m_stationFile;
    options.temperatureC = m_args.temperature;
    m_run = std::make_unique<AlignRun>(*m_procedure, *m_radio, *m_instrument, options);
    connect(m_run.get(), &AlignRun::message, this, [](const QString &line) {
        Console::err() << line << '\n';
        Console::err().flush();
    });
    // Reported from the event loop, once the run has let go of its signal.
    connect(m_run.get(), &AlignRun::finished, this, [this] {
        QMetaObject::invokeMethod(this, &AlignCommand::onRunFinished, Qt::QueuedConnection);
    });
    m_run->start();
    // When start() leaves the run not running, the report is queued here so that it comes even if
    // finished() does not; the m_finished check in onRunFinished() makes a second call harmless.
    if (!m_run->isRunning())
        QMetaObject::invokeMethod(this, &AlignCommand::onRunFinished, Qt::QueuedConnection);
}

void AlignCommand::onRunFinished()
{
    if (m_finished)
        return;
    // The instrument is closed before any output or file work, whatever the outcome.
    m_instrument->close();
    QTextStream &err = Console::err();
    const AlignRunResult &result = m_run->result();
    QTextStream &out = Console::out();
    // One line per step on standard output: the name, a tab, the old and new values joined by " ->
    // ", a tab and the outcome key.
    for (const AlignStepResult &s : result.steps) {
        out << s.step.value.name << '\t' << s.oldValue << " -> " << s.newValue << '\t'
            << AlignStepResult::outcomeKey(s.outcome) << '\n';
    }
    out.flush();
    ExitCode code = ExitCode::Success;
    // Stopped shares the no-answer code, and a run still Running counts as success; a received
    // signal can replace either below.
    switch (result.outcome) {
    case AlignRunResult::Outcome::Running:
    case AlignRunResult::Outcome::Passed:
        code = ExitCode::Success;
        break;
    case AlignRunResult::Outcome::Outside:
        code = ExitCode::AlignOutside;
        break;
    case AlignRunResult::Outcome::InstrumentFault:
        code = ExitCode::InstrumentFault;
        break;
    case AlignRunResult::Outcome::NoAnswer:
    case AlignRunResult::Outcome::Stopped:
        code = ExitCode::NoAnswer;
        break;
    case AlignRunResult::Outcome::PortFault:
        code = ExitCode::PortFailed;
        break;
    }
    // A signal's code wins, so a script tells an interrupted run from one that ended by itself.
    if (m_stops->received())
        code = static_cast<ExitCode>(m_stops->exitCode());
    // Only a run that keeps the success code gets a closing line, which says whether the tune data
    // were written.
    if (code == ExitCode::Success)
        err << (result.written ? tr("Every step passed; the tune data were written to the radio.")
                               : tr("Every step passed; nothing was written to the radio."))
            << '\n';
    flushErr();

    // What the radio holds now is worth keeping whatever the outcome, once it was read.
    const bool wasRead = !result.steps.isEmpty()
                         && result.steps.first().outcome != AlignStepResult::Outcome::Skipped;
    // The image is saved only with --save and when the run read the radio; an empty step list
    // counts as not read.
    if (!m_args.save.isEmpty() && wasRead) {
        const DataFileResult saved = WriteToFile(m_args.save, m_image, DefaultTxTimeIndex);
        if (!saved.ok()) {
            err << CliMessages::dataFileProblem(saved, m_args.save, true) << '\n';
            flushErr();
            // A failed save turns only a success into FileRejected; a failed run keeps its own
            // code.
            if (code == ExitCode::Success)
                code = ExitCode::FileRejected;
        }
    }
    if (!m_args.report.isEmpty()) {
        QString reportError;
        // The report is written for every outcome, a stopped or failed run included; its failure,
        // like a save's, only replaces success.
        if (!AlignReport::write(result, m_args.report, &reportError)) {
            err << m_args.report << ": " << reportError << '\n';
            flushErr();
            if (code == ExitCode::Success)
                code = ExitCode::FileRejected;
        }
    }
    finish(code);
}
