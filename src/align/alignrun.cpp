/*
 * Drives one alignment run against a radio and a measuring instrument, filling an AlignRunResult
 * as it goes. start asks *IDN?, checks the identity against the procedure's pattern and the
 * station file's calibration, clears the instrument's errors and reads the whole radio. Each step
 * records its word's old value, sends its setup, may wait on *OPC? and check SYST:ERR?, then loops
 * through tryValue, sendLive, the settle timer, measure and onReply while AlignSearch picks the
 * next value. After the last step the run writes the tune data, finishes, or unwinds, and unwind
 * puts words back to the values kept in m_before. m_replyConnection holds the one handler for the
 * instrument's next reply and is replaced before each query; m_generation is bumped whenever
 * pending work must be dropped, and guarded and the timers check it before acting.
 */
#include "alignrun.h"

#include "alignsearch.h"
#include "imagemap.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>
#include <QUuid>

namespace {

// The search starts from the value the radio held when the step began, within the word's allowed
// range, aiming at the step's target and judged against its pass limits and try budget.
AlignSearch::Range rangeOf(const AlignStepResult &s)
{
    AlignSearch::Range r;
    r.low = s.step.value.rangeLow;
    r.high = s.step.value.rangeHigh;
    r.start = s.oldValue;
    r.target = s.step.target;
    r.limitLow = s.step.low;
    r.limitHigh = s.step.high;
    r.maxTries = s.step.maxTries;
    return r;
}

// Keeps the tries in the order they were made and drops their times, which the search does not
// use.
QList<AlignSearch::Try> searchTries(const QList<AlignTry> &tries)
{
    QList<AlignSearch::Try> out;
    for (const AlignTry &t : tries)
        out.append({t.value, t.reading});
    return out;
}

// Six significant digits, so 12.345678 is shown as "12.3457".
QString number(double v)
{
    return QString::number(v, 'g', 6);
}

} // namespace

// One result per procedure step is made here, all Waiting, so the whole procedure can be shown
// before start; finish later turns those never reached into Skipped.
AlignRun::AlignRun(AlignProcedure procedure, AlignRadio &radio, Instrument &instrument,
                   Options options, QObject *parent)
    : QObject(parent)
    , m_procedure(std::move(procedure))
    , m_radio(radio)
    , m_instrument(instrument)
    , m_options(options)
    , m_settle(new QTimer(this))
{
    // Each try gets one settle wait, and its timeout takes the reading. A precise timer keeps that
    // wait close to the step's settleMs.
    m_settle->setSingleShot(true);
    m_settle->setTimerType(Qt::PreciseTimer);
    connect(m_settle, &QTimer::timeout, this, &AlignRun::measure);
    m_result.procedureName = m_procedure.name;
    m_result.procedureFile = m_options.procedureFile;
    m_result.dutId = m_options.dutId;
    m_result.operatorName = m_options.operatorName;
    m_result.station = m_options.station;
    // A station given in the options wins; the station file's name is used only when none was
    // given.
    if (m_result.station.isEmpty() && m_options.stationFile)
        m_result.station = m_options.stationFile->station;
    m_result.temperatureC = m_options.temperatureC;
    for (const AlignStep &step : std::as_const(m_procedure.steps)) {
        AlignStepResult s;
        s.step = step;
        m_result.steps.append(s);
    }
}

// Bumping the generation turns every guarded callback still on its way into a no-op before the
// radio's pending work is cancelled.
AlignRun::~AlignRun()
{
    if (m_running) {
        ++m_generation;
        m_radio.cancel();
    }
}

// Wraps a radio callback so that it runs only while this run still exists and no generation bump
// has happened since it was wrapped. For example, a frame sent at generation 3 whose answer
// arrives after stop raised it to 4 is ignored.
AlignRadio::Done AlignRun::guarded(std::function<void(const AlignRadio::Outcome &)> f)
{
    return [self = QPointer<AlignRun>(this), generation = m_generation,
            f = std::move(f)](const AlignRadio::Outcome &outcome) {
        if (self && self->m_generation == generation)
            f(outcome);
    };
}

// A second call while the run is going does nothing. The clock and the keying stretch are reset
// here because needsRest and sendLive measure against them.
void AlignRun::start()
{
    if (m_running)
        return;
    m_running = true;
    m_clock.start();
    m_stretchStartMs = -1;
    m_keyedUntilMs = -1;
    m_result.outcome = AlignRunResult::Outcome::Running;
    m_result.instrument = m_instrument.description();
    m_result.started = QDateTime::currentDateTime();
    m_result.reportId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_result.software = QStringLiteral("RQ73 Tune %1").arg(QCoreApplication::applicationVersion());
    // The SHA-256 of the procedure file's bytes, in hex; it stays empty when no file name is given
    // or the file cannot be opened.
    if (QFile file(m_options.procedureFile);
        !m_options.procedureFile.isEmpty() && file.open(QIODevice::ReadOnly))
        m_result.procedureSha256 = QString::fromLatin1(
            QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
    // Who measured goes into the record; an instrument that does not say is still used.
    disconnect(m_replyConnection);
    // The handler disconnects itself first, so a reply to a later query cannot land here again.
    m_replyConnection = connect(
        &m_instrument, &Instrument::replied, this, [this](const Instrument::Reading &reading) {
            disconnect(m_replyConnection);
            if (!m_running)
                return;
            // Only a reply that actually came and carried text sets the identity. A missing or
            // lost reply leaves it empty.
            if (reading.fault != Instrument::Fault::NoReply
                && reading.fault != Instrument::Fault::ConnectionLost && !reading.detail.isEmpty())
                m_result.instrumentIdentity = reading.detail;
            if (!m_result.instrumentIdentity.isEmpty())
                emit message(tr("Instrument: %1").arg(m_result.instrumentIdentity));
            else
                emit message(tr("The instrument did not say what it is (*IDN?)."));
            // A procedure written for one instrument measures nonsense with another.
            if (const QString &pattern = m_procedure.instrumentIdn;
                !pattern.isEmpty()
                && !QRegularExpression(pattern).match(m_result.instrumentIdentity).hasMatch()) {
                // An unanswered *IDN? is matched as an empty string, so only a pattern that
                // matches the empty string lets such an instrument through.
                finish(AlignRunResult::Outcome::InstrumentFault,
                       tr("The instrument \"%1\" is not one this procedure is for "
                          "(instrument_idn: %2); nothing was sent to the radio.")
                           .arg(m_result.instrumentIdentity, pattern));
                return;
            }
            // checkCalibration ends the run itself when it fails, so nothing more is done here.
            if (!checkCalibration())
                return;
            // Errors the instrument held from before the run are not the run's.
            m_instrument.send(QStringLiteral("*CLS"));
            readRadio();
        });
    // The handler is connected before the query goes out, so the *IDN? reply is caught by it.
    m_instrument.query(QStringLiteral("*IDN?"));
}

// Without a station file the calibration is not checked and calibrationDue stays null. With one,
// the instrument must have an entry, and its due date must not be before options.today. A date due
// today passes; a date due yesterday ends the run with InstrumentFault.
bool AlignRun::checkCalibration()
{
    if (!m_options.stationFile)
        return true;
    const StationInstrument *entry
        = m_options.stationFile->instrumentFor(m_result.instrumentIdentity);
    if (!entry) {
        finish(AlignRunResult::Outcome::InstrumentFault,
               tr("The station file lists no calibration for the instrument \"%1\"; nothing was "
                  "sent to the radio.")
                   .arg(m_result.instrumentIdentity));
        return false;
    }
    // Recorded before the date check, so even an expired calibration appears in the report.
    m_result.calibrationDue = entry->calibrationDue;
    m_result.calibrationCertificate = entry->certificate;
    // Due on a day means good through that day.
    if (entry->calibrationDue < m_options.today) {
        finish(AlignRunResult::Outcome::InstrumentFault,
               tr("The instrument's calibration ran out on %1; nothing was sent to the radio.")
                   .arg(entry->calibrationDue.toString(Qt::ISODate)));
        return false;
    }
    emit message(tr("Calibrated until %1").arg(entry->calibrationDue.toString(Qt::ISODate)));
    return true;
}

// A failed read ends the run with finish rather than unwind, since no value has been sent yet.
// portFault chooses PortFault over NoAnswer. On success, the backup path is the outcome's detail.
void AlignRun::readRadio()
{
    emit message(tr("Reading the whole radio..."));
    m_radio.readWholeRadio(guarded([this](const AlignRadio::Outcome &o) {
        if (!o.ok) {
            finish(o.portFault ? AlignRunResult::Outcome::PortFault
                               : AlignRunResult::Outcome::NoAnswer,
                   o.why);
            return;
        }
        m_result.backupPath = o.detail;
        if (!o.detail.isEmpty())
            emit message(tr("Backup of the radio: %1").arg(o.detail));
        else if (!o.why.isEmpty())
            emit message(o.why);
        // From here m_stepIndex is a step index, which stop uses to tell stepping apart from
        // reading.
        startStep(0);
    }));
}

// While the tune data are being written, stop only notes the request. The write's own completion
// ends the run, still as Passed when it succeeds.
void AlignRun::stop()
{
    if (!m_running)
        return;
    if (m_writing) {
        m_stopAfterWrite = true;
        emit message(tr("The tune data are being written; the run ends when the write is "
                        "complete."));
        return;
    }
    if (m_stepIndex < 0) {
        // Still reading: nothing was sent yet.
        ++m_generation;
        m_radio.cancel();
        finish(AlignRunResult::Outcome::Stopped, tr("The run was stopped."));
        return;
    }
    // After the last step the index equals the step count, so it is checked before current() is
    // used. Only a step still Running is marked Stopped, with its value back to the old one.
    if (m_stepIndex < m_result.steps.size()) {
        AlignStepResult &s = current();
        if (s.outcome == AlignStepResult::Outcome::Running) {
            s.outcome = AlignStepResult::Outcome::Stopped;
            s.newValue = s.oldValue;
            s.why = tr("Stopped.");
            emit stepChanged(m_stepIndex);
        }
    }
    unwind(AlignRunResult::Outcome::Stopped, tr("The run was stopped."));
}

// Reached from stop, from faults and from a step outside its limits. It drops the pending settle
// wait and instrument handler, then picks the words to send again. Example: word 12 held 40 before
// the run and was left at 43, so it is listed. Word 15 is back at 20 but its last frame keyed, so
// it is listed too, and an unkeyed frame ends that keying.
void AlignRun::unwind(AlignRunResult::Outcome outcome, const QString &why)
{
    if (!m_running)
        return;
    // Whatever was waiting for a frame or a reading belongs to the run that is ending.
    ++m_generation;
    m_settle->stop();
    disconnect(m_replyConnection);
    // A word already back at its old value with a frame that did not key needs nothing more.
    QList<int> words;
    for (auto it = m_before.cbegin(); it != m_before.cend(); ++it) {
        // A word with no entry in m_lastKeyed counts as not keyed.
        if (m_radio.word(it.key()) != it.value() || m_lastKeyed.value(it.key()))
            words.append(it.key());
    }
    // Every step on a word reports that word's pre-run value, the one kept by the first step that
    // touched it.
    for (AlignStepResult &s : m_result.steps) {
        if (m_before.contains(s.step.value.word))
            s.newValue = m_before.value(s.step.value.word);
    }
    if (words.isEmpty()) {
        m_result.restored = true;
        finish(outcome, why + QLatin1Char(' ') + tr("Nothing was written."));
        return;
    }
    emit message(tr("Putting back the values the run changed..."));
    // Each word's last frame is built from the image when it goes out, so the radio ends with
    // the value from before the run whatever was still on its way.
    for (const int word : std::as_const(words)) {
        // Marked unkeyed before sending, since these frames carry a zero transmit time.
        m_lastKeyed.insert(word, false);
        // The outcome of each single frame is ignored here; whenSent reports for all of them
        // together.
        m_radio.setWordLive(word, m_before.value(word), 0, [](const AlignRadio::Outcome &) {});
    }
    // Wrapped after this call's own generation bump, so this callback still runs unless the run is
    // finished or unwound again.
    m_radio.whenSent(guarded([this, outcome, why](const AlignRadio::Outcome &o) {
        m_result.restored = o.ok;
        QString text = why;
        if (o.ok) {
            text += QLatin1Char(' ')
                    + tr("Every value the run changed was put back; nothing was written.");
        } else {
            // The message lists every word in m_before, not only those sent again.
            QStringList changed;
            for (auto it = m_before.cbegin(); it != m_before.cend(); ++it)
                changed.append(QString::number(it.key()));
            text += QLatin1Char(' ')
                    + tr("The values could not all be put back (%1): the radio may still hold "
                         "values tried on words %2. Read it or write a known file before use.")
                          .arg(o.why, changed.join(QStringLiteral(", ")));
        }
        finish(outcome, text);
    }));
}

// Past the last step, any step not Passed makes the run unwind as Outside. When all passed, the
// tune data are written if writeAtEnd is set; otherwise the run passes with the values only live
// in the radio. An empty procedure counts as all passed.
void AlignRun::startStep(int index)
{
    m_stepIndex = index;
    if (index >= m_result.steps.size()) {
        const bool allPassed
            = std::all_of(m_result.steps.cbegin(), m_result.steps.cend(), [](const auto &s) {
                  return s.outcome == AlignStepResult::Outcome::Passed;
              });
        if (!allPassed) {
            unwind(AlignRunResult::Outcome::Outside, tr("Some step ended outside its limits."));
        } else if (m_options.writeAtEnd) {
            writeBack();
        } else {
            finish(AlignRunResult::Outcome::Passed);
        }
        return;
    }
    AlignStepResult &s = current();
    s.outcome = AlignStepResult::Outcome::Running;
    // The first step to touch a word records its pre-run value. A later step on the same word
    // keeps that first value.
    s.oldValue = m_radio.word(s.step.value.word);
    if (!m_before.contains(s.step.value.word))
        m_before.insert(s.step.value.word, s.oldValue);
    s.newValue = s.oldValue;
    // A rest before any frame of this step has gone out sends this old value again.
    m_lastSent = s.oldValue;
    emit stepChanged(index);
    emit message(tr("Step %1: %2, now %3").arg(index + 1).arg(s.step.value.name).arg(s.oldValue));
    // Setup commands go out without waiting. With no setup and no *OPC? timeout the first try
    // starts at once. A timeout above 0 waits on *OPC? first. Otherwise the error queue is
    // checked.
    for (const QString &command : std::as_const(s.step.setup))
        m_instrument.send(command);
    if (s.step.setup.isEmpty() && s.step.opcTimeoutMs == 0)
        return tryValue(AlignSearch::next(rangeOf(s), {}).next);
    if (s.step.opcTimeoutMs > 0)
        return waitForOperations();
    checkSetup();
}

// The query is given the step's opcTimeoutMs. A failed reading, or any answer other than 1, ends
// the step and unwinds as InstrumentFault.
void AlignRun::waitForOperations()
{
    // The instrument answers *OPC? once it has carried out every command before it.
    disconnect(m_replyConnection);
    m_replyConnection = connect(
        &m_instrument, &Instrument::replied, this, [this](const Instrument::Reading &reading) {
            disconnect(m_replyConnection);
            if (!m_running)
                return;
            if (!reading.ok() || *reading.value != 1.0) {
                const QString why = tr("The instrument did not finish the step's setup "
                                       "within %1 ms (*OPC?).")
                                        .arg(current().step.opcTimeoutMs);
                emit message(tr("Step %1: %2").arg(m_stepIndex + 1).arg(why));
                endStep(AlignStepResult::Outcome::InstrumentFault, why);
                unwind(AlignRunResult::Outcome::InstrumentFault, why);
                return;
            }
            checkSetup();
        });
    m_instrument.query(QStringLiteral("*OPC?"), current().step.opcTimeoutMs);
}

// With no setup commands there is nothing to check, so the first try starts. This is the path
// taken after *OPC? when the setup is empty.
void AlignRun::checkSetup()
{
    if (current().step.setup.isEmpty())
        return tryValue(AlignSearch::next(rangeOf(current()), {}).next);
    // A mistyped or refused setup command would leave the instrument measuring something else:
    // its error queue says so before anything keys.
    disconnect(m_replyConnection);
    m_replyConnection = connect(&m_instrument, &Instrument::replied, this,
                                [this](const Instrument::Reading &reading) {
                                    disconnect(m_replyConnection);
                                    onSetupChecked(reading);
                                });
    m_instrument.query(QStringLiteral("SYST:ERR?"));
}

// why stays empty only when the error queue answers with code 0. A missing or lost reply, a reply
// with no error code, and a nonzero code each end the step and unwind as InstrumentFault.
void AlignRun::onSetupChecked(const Instrument::Reading &reading)
{
    if (!m_running)
        return;
    AlignStepResult &s = current();
    QString why;
    if (reading.fault == Instrument::Fault::NoReply
        || reading.fault == Instrument::Fault::ConnectionLost) {
        why = Instrument::faultText(reading.fault) + QLatin1Char(' ')
              + tr("(SYST:ERR? after the step's setup)");
    } else if (const std::optional<int> code = Instrument::errorCode(reading.detail); !code) {
        why = tr("The instrument's error queue (SYST:ERR?) answered \"%1\", which is no error "
                 "entry.")
                  .arg(reading.detail);
    } else if (*code != 0) {
        why = tr("The instrument refused the step's setup: %1.").arg(reading.detail);
    }
    if (!why.isEmpty()) {
        emit message(tr("Step %1: %2").arg(m_stepIndex + 1).arg(why));
        endStep(AlignStepResult::Outcome::InstrumentFault, why);
        unwind(AlignRunResult::Outcome::InstrumentFault, why);
        return;
    }
    tryValue(AlignSearch::next(rangeOf(s), {}).next);
}

// When the keying budget is spent, the same value is tried again after a rest instead of being
// sent now.
void AlignRun::tryValue(std::int32_t value)
{
    const int txSeconds = current().step.txSeconds;
    if (needsRest(txSeconds))
        return rest(value);
    // m_keyed starts once the frame is confirmed sent, and onReply measures how late the reading
    // is against it.
    sendLive(value, txSeconds, [this] {
        m_keyed.start();
        m_settle->start(current().step.settleMs);
    });
}

// Unkeyed frames never need a rest. Example: a stretch began at 10 000 ms and the limit is 60 s. A
// 10 s frame at 55 000 ms gives 55 000 ms of keying, which is not over 60 000, so it is sent. At
// 61 000 ms it would give 61 000, so the transmitter rests first.
bool AlignRun::needsRest(int txSeconds)
{
    if (txSeconds == 0)
        return false;
    const qint64 now = m_clock.elapsed();
    // A rest as long as the procedure's ends a stretch of keying, however it came about.
    if (m_keyedUntilMs < 0 || now - m_keyedUntilMs >= m_procedure.coolDownMs)
        m_stretchStartMs = -1;
    if (m_stretchStartMs < 0)
        return false;
    return now + txSeconds * 1000LL - m_stretchStartMs > m_procedure.maxKeySeconds * 1000LL;
}

void AlignRun::rest(std::int32_t value)
{
    // The length of the current stretch so far, never negative.
    const qint64 keyedMs = std::max<qint64>(0, m_keyedUntilMs - m_stretchStartMs);
    emit message(tr("Step %1: the transmitter has been keyed for %2 s; it rests for %3 ms.")
                     .arg(m_stepIndex + 1)
                     .arg(keyedMs / 1000)
                     .arg(m_procedure.coolDownMs));
    // The value stays; only the keying ends, now, with a frame that does not key.
    sendLive(m_lastSent, 0, [this, value] {
        // The timer uses this run as its context, and it also checks the generation, so a stop or
        // a finish during the rest cancels the retry.
        QTimer::singleShot(m_procedure.coolDownMs, this, [this, value, generation = m_generation] {
            if (generation != m_generation || !m_running)
                return;
            m_stretchStartMs = -1;
            tryValue(value);
        });
    });
}

// The word is marked keyed before the frame leaves. If its answer never comes, unwind still treats
// the word as keyed. A failed frame ends the step as RadioFault and unwinds as PortFault.
void AlignRun::sendLive(std::int32_t value, int txSeconds, std::function<void()> then)
{
    AlignStepResult &s = current();
    m_lastKeyed.insert(s.step.value.word, txSeconds > 0);
    m_radio.setWordLive(s.step.value.word, value, txSeconds,
                        guarded([this, value, txSeconds, then](const AlignRadio::Outcome &o) {
                            if (!o.ok) {
                                endStep(AlignStepResult::Outcome::RadioFault, o.why);
                                unwind(AlignRunResult::Outcome::PortFault, o.why);
                                return;
                            }
                            // Only a frame confirmed sent becomes m_lastSent, the value onReply
                            // records for the try.
                            m_lastSent = value;
                            // The stretch of keying this frame starts, goes on with or ends.
                            const qint64 now = m_clock.elapsed();
                            // A keyed frame starts a stretch if none is open and moves the keying
                            // end to now plus its transmit time. An unkeyed frame cuts a keying
                            // end that still lay ahead back to now.
                            if (txSeconds > 0) {
                                if (m_stretchStartMs < 0)
                                    m_stretchStartMs = now;
                                m_keyedUntilMs = now + txSeconds * 1000LL;
                            } else if (m_keyedUntilMs > now) {
                                m_keyedUntilMs = now;
                            }
                            then();
                        }));
}

// Runs when the settle wait ends, with onReply connected before the step's measure command is
// queried.
void AlignRun::measure()
{
    disconnect(m_replyConnection);
    m_replyConnection = connect(&m_instrument, &Instrument::replied, this, &AlignRun::onReply);
    m_instrument.query(current().step.measure);
}

// Every rejected reading puts the step's value back to the old one, ends the step as
// InstrumentFault and unwinds.
void AlignRun::onReply(const Instrument::Reading &reading)
{
    disconnect(m_replyConnection);
    AlignStepResult &s = current();
    if (!reading.ok()) {
        QString why = Instrument::faultText(reading.fault);
        if (!reading.detail.isEmpty())
            why += QStringLiteral(" (%1)").arg(reading.detail);
        emit message(tr("Step %1: %2").arg(m_stepIndex + 1).arg(why));
        s.newValue = s.oldValue;
        endStep(AlignStepResult::Outcome::InstrumentFault, why);
        unwind(AlignRunResult::Outcome::InstrumentFault, why);
        return;
    }

    // A reading that came once the transmitter had stopped measured nothing the value did; it
    // would pass for a dead transmitter's 0 W.
    const qint64 keyedFor = m_keyed.elapsed();
    // Example: with tx 2 s, a reading that comes 2 300 ms after the keying frame is rejected.
    if (s.step.txSeconds > 0 && keyedFor > s.step.txSeconds * 1000) {
        const QString why
            = tr("The reading came %1 ms after the frame that keyed the transmitter for %2 s; "
                 "it is not taken. Make settle_ms and the instrument's reply shorter, or tx "
                 "longer.")
                  .arg(keyedFor)
                  .arg(s.step.txSeconds);
        emit message(tr("Step %1: %2").arg(m_stepIndex + 1).arg(why));
        s.newValue = s.oldValue;
        endStep(AlignStepResult::Outcome::InstrumentFault, why);
        unwind(AlignRunResult::Outcome::InstrumentFault, why);
        return;
    }
    // A transmitter that was not keyed gives a reading too (an analyser's noise floor), which a
    // search would take for the value's effect.
    if (s.step.txSeconds > 0 && s.step.minValid && *reading.value < *s.step.minValid) {
        const QString why = tr("The reading %1 %2 is below min_valid (%3 %2): the transmitter "
                               "seems not to be keyed, so it is not taken.")
                                .arg(number(*reading.value), s.step.unit, number(*s.step.minValid));
        emit message(tr("Step %1: %2").arg(m_stepIndex + 1).arg(why));
        s.newValue = s.oldValue;
        endStep(AlignStepResult::Outcome::InstrumentFault, why);
        unwind(AlignRunResult::Outcome::InstrumentFault, why);
        return;
    }
    // The reading is recorded as oldReading only when the first try was the old value itself.
    s.tries.append({m_lastSent, *reading.value, QDateTime::currentDateTime()});
    if (s.tries.size() == 1 && m_lastSent == s.oldValue)
        s.oldReading = *reading.value;
    emit stepChanged(m_stepIndex);
    emit message(tr("Step %1: try %2, value %3, reading %4 %5")
                     .arg(m_stepIndex + 1)
                     .arg(s.tries.size())
                     .arg(m_lastSent)
                     .arg(number(*reading.value), s.step.unit));

    // The search either names the next value or stops. When it stops, the best try within the
    // limits is kept; otherwise the old value is restored.
    const AlignSearch::Range range = rangeOf(s);
    const QList<AlignSearch::Try> tries = searchTries(s.tries);
    const AlignSearch::Decision decision = AlignSearch::next(range, tries);
    if (!decision.stop) {
        tryValue(decision.next);
        return;
    }
    const AlignTry &best = s.tries.at(AlignSearch::bestTry(range, tries));
    if (AlignSearch::withinLimits(range, best.reading)) {
        s.newValue = best.value;
        s.newReading = best.reading;
        // The step passes only after the final unkeyed frame has gone out.
        sendFinal(best.value, [this] {
            endStep(AlignStepResult::Outcome::Passed, QString());
            nextStep();
        });
        return;
    }
    // A step outside its limits does not stop the run. The next step still runs, and startStep
    // unwinds at the end.
    s.newValue = s.oldValue;
    s.newReading = s.oldReading;
    const QString why
        = tr("No value brought the reading within %1 to %2 %3; the nearest was %4 "
             "at %5.")
              .arg(number(s.step.low), number(s.step.high), s.step.unit, number(best.reading))
              .arg(best.value);
    sendFinal(s.oldValue, [this, why] {
        endStep(AlignStepResult::Outcome::Outside, why);
        nextStep();
    });
}

void AlignRun::sendFinal(std::int32_t value, std::function<void()> then)
{
    // Always sent, and never keyed: the step's keying ends with the step.
    sendLive(value, 0, std::move(then));
}

// For a RadioFault the step reports the last value confirmed sent, not the one whose frame failed.
void AlignRun::endStep(AlignStepResult::Outcome outcome, const QString &why)
{
    AlignStepResult &s = current();
    s.outcome = outcome;
    s.why = why;
    if (outcome == AlignStepResult::Outcome::RadioFault)
        s.newValue = m_lastSent;
    emit stepChanged(m_stepIndex);
    emit message(tr("Step %1: %2, value %3")
                     .arg(m_stepIndex + 1)
                     .arg(AlignStepResult::outcomeText(outcome))
                     .arg(s.newValue));
}

// The generation check drops the next step if the run ended or was unwound while this was queued.
void AlignRun::nextStep()
{
    // From the event loop, so that a long procedure does not nest every step in the last.
    QTimer::singleShot(0, this, [this, generation = m_generation] {
        if (generation == m_generation && m_running)
            startStep(m_stepIndex + 1);
    });
}

// m_writing makes stop wait for the write. A failed write ends the run with finish, not unwind, as
// PortFault or NoAnswer depending on portFault.
void AlignRun::writeBack()
{
    const bool wholeRegion
        = std::any_of(m_result.steps.cbegin(), m_result.steps.cend(), [](const auto &s) {
              // The tune data window's write ends there; a value beyond it needs the
              // whole region.
              return s.step.value.word > ImageMap::LastTuneDataWord;
          });
    emit message(tr("Writing the tune data to the radio..."));
    m_writing = true;
    m_radio.writeTuneData(wholeRegion, guarded([this](const AlignRadio::Outcome &o) {
                              m_writing = false;
                              if (!o.ok) {
                                  finish(o.portFault ? AlignRunResult::Outcome::PortFault
                                                     : AlignRunResult::Outcome::NoAnswer,
                                         o.why);
                                  return;
                              }
                              m_result.written = true;
                              if (m_stopAfterWrite)
                                  emit message(tr("The write is complete; the run was stopped "
                                                  "after it."));
                              finish(AlignRunResult::Outcome::Passed);
                          }));
}

// Only the first call has any effect. It bumps the generation so no pending callback acts
// afterwards, then turns every step never reached into Skipped before finished is emitted.
void AlignRun::finish(AlignRunResult::Outcome outcome, const QString &why)
{
    if (!m_running)
        return;
    m_running = false;
    ++m_generation;
    m_settle->stop();
    m_result.outcome = outcome;
    m_result.why = why;
    m_result.finished = QDateTime::currentDateTime();
    for (AlignStepResult &s : m_result.steps) {
        if (s.outcome == AlignStepResult::Outcome::Waiting)
            s.outcome = AlignStepResult::Outcome::Skipped;
    }
    if (!why.isEmpty())
        emit message(why);
    emit finished(outcome);
}
