// rq73tune-cli align as a script runs it: the real program in a process of its own, talking to a
// simulated radio over a pseudo-terminal and to a simulated instrument over TCP, both in this
// process.

#include "cliprocess.h"
#include "radioimage.h"
#include "settingsstore.h"
#include "simulatedmeter.h"
#include "simulatedradio.h"
#include "testdata.h"
#include "testsplit.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>

using TestData::hex;

namespace {

// COM port number the simulated radio registers under and that initTestCase stores as the
// program's ComPort setting. radioFaultsGive2And4 uses the next number, SimCom + 1, for a port
// that leads nowhere.
constexpr int SimCom = 8;
// Upper bound on each run of the program, both in cli() and in the process
// endingEarlyPutsEverythingBack starts itself. A run that hangs fails its test after a minute
// instead of stalling the suite.
constexpr int RunLimitMs = 60000;
// The instrument's reply time-out of the runs that meet a faulty instrument: a silent one costs a
// second instead of two, while an answering one has room on a busy machine. The other runs keep
// the product's time-out.
const char ShortInstrumentTimeout[] = "reply=1000";
// Delay of a Slow instrument reply. It is set above the 1000 ms of ShortInstrumentTimeout, so a
// Slow fault reads as no reply at all. That is why the slow row expects the same message as the
// silent one.
constexpr int SlowReplyMs = 2500;

using Response = std::function<double(int word, qint32 value)>;

// One step on the frequency adjustment; the readings come from the meter's response.
QByteArray freqProcedure(int maxTries = 12)
{
    // %1 takes maxTries. instrumentMustMatchTheProcedure edits this text by exact string
    // replacement of its "name" and "settle_ms" parts, and reportsAndSavedFile hashes these very
    // bytes. Any change to spacing or key order here must be carried into those tests.
    return QStringLiteral(R"({"name": "Frequency", "steps": [
        {"value": "freq-adjust", "setup": ["CONF:FERR"], "measure": "MEAS:FERR?", "target": 0,
         "low": -5, "high": 5, "unit": "Hz", "tx": 2, "settle_ms": 5, "max_tries": %1}]})")
        .arg(maxTries)
        .toUtf8();
}

} // namespace

// Each test runs the command-line program as a child process. It then checks the exit code,
// standard output and error, the files written, and what reached the simulated radio and
// instrument. Exit codes seen here are 0 passed, 2 silent radio, 3 bad input file, 4 missing port,
// 6 outside the limits, 7 instrument fault, and 128 plus the signal number when stopped.
class TstAlignRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void responseShapes_data();
    void responseShapes();
    void instrumentFaultsGive7_data();
    void instrumentFaultsGive7();
    void radioFaultsGive2And4_data();
    void radioFaultsGive2And4();
    void badProceduresGive3_data();
    void badProceduresGive3();
    void reportsAndSavedFile();
    void lateReadingIsNotTaken();
    void readingBelowMinValidIsAFault();
    void refusedSetupStopsBeforeKeying();
    void instrumentMustMatchTheProcedure_data();
    void instrumentMustMatchTheProcedure();
    void stationFileVouchesForTheInstrument_data();
    void stationFileVouchesForTheInstrument();
    void scpiLogHoldsTheTraffic();
    void keyingRestsAfterMaxKey();
    void endingEarlyPutsEverythingBack_data();
    void endingEarlyPutsEverythingBack();
    void exampleProcedureRuns();

private:
    // Runs the program with the given arguments. The two timing strings go into the child's
    // environment; an empty one leaves the program's own time-outs.
    Result cli(const QStringList &arguments, const QString &transferTimings = {},
               const QString &instrumentTimings = {});
    QString path(const QString &name) const { return m_files.filePath(name); }
    // Always writes procedure.json in m_files, so each call replaces the previous procedure.
    QString writeProcedure(const QByteArray &content);
    QString meterAddress() const { return QStringLiteral("tcp:127.0.0.1:%1").arg(m_meter->port()); }
    // Frame bytes of every live frame the simulated radio received, in arrival order. Byte 4 equal
    // to 0x02 marks a frame that does not key the transmitter, as keyingRestsAfterMaxKey relies
    // on.
    QList<QByteArray> frames() const;

    // m_dir holds the settings for the whole test case and is handed to cliEnvironment on every
    // run. m_files holds per-test files that cleanup empties.
    QTemporaryDir m_dir;
    QTemporaryDir m_files;
    // Both are created anew in init for every test. The meter is built on the radio, so cleanup
    // destroys the meter first.
    std::unique_ptr<SimulatedRadio> m_radio;
    std::unique_ptr<SimulatedMeter> m_meter;
};

void TstAlignRun::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Both the native and the INI formats are redirected to m_dir, so the settings written here
    // stay out of the user's own settings location.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
    QSettings settings = SettingsStore::openSettings();
    // The program reaches the radio through this COM number when no --com is given; init registers
    // the simulated radio under the same number.
    settings.setValue(QStringLiteral("ComPort"), QString::number(SimCom));
    settings.sync();
    QCOMPARE(settings.status(), QSettings::NoError);
}

void TstAlignRun::init()
{
    RQ73_SKIP_IF_RUN_ELSEWHERE();
    QVERIFY(m_files.isValid());
    // A fresh radio per test, so frames, requests and fault plans from an earlier test cannot leak
    // into the next one.
    m_radio = std::make_unique<SimulatedRadio>();
    QVERIFY2(m_radio->isOpen(), qPrintable(m_radio->errorString()));
    QVERIFY(m_radio->registerAsComPort(SimCom));
    // Every word holds 50 and word 0, the word freq-adjust moves in these tests, holds 0. That 0
    // is where every search below starts, and word 90 keeps its 50 for
    // endingEarlyPutsEverythingBack to check.
    for (int w = 0; w < RadioImage::WordCount; ++w)
        m_radio->setMemoryWord(w, 50);
    m_radio->setMemoryWord(0, 0);
    // The meter is built on the radio, so a reading can depend on what the radio holds. Its
    // Response functions receive a word number and a value, as endingEarlyPutsEverythingBack uses.
    m_meter = std::make_unique<SimulatedMeter>(*m_radio);
    QVERIFY2(m_meter->listen(), qPrintable(m_meter->errorString()));
}

void TstAlignRun::cleanup()
{
    m_meter.reset();
    m_radio.reset();
    // Without this, a later test could open a report or log left by an earlier one and pass on
    // stale content.
    for (const QString &name : QDir(m_files.path()).entryList(QDir::Files))
        QFile::remove(path(name));
}

Result TstAlignRun::cli(const QStringList &arguments, const QString &transferTimings,
                        const QString &instrumentTimings)
{
    // The same directory goes in twice. Transfer timings go to RQ73_TRANSFER_TIMINGS, which the
    // radio-fault test shortens, and instrument timings go to RQ73_ALIGN_TIMINGS, which the
    // instrument-fault tests shorten.
    const QProcessEnvironment env
        = cliEnvironment(m_dir.path(), m_dir.path(),
                         {{QStringLiteral("RQ73_TRANSFER_TIMINGS"), transferTimings},
                          {QStringLiteral("RQ73_ALIGN_TIMINGS"), instrumentTimings}});
    return runCliProgram(QStringLiteral(RQ73_CLI_PROGRAM), arguments, env, RunLimitMs);
}

QString TstAlignRun::writeProcedure(const QByteArray &content)
{
    const QString file = path(QStringLiteral("procedure.json"));
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
        qWarning("cannot write the procedure");
    return file;
}

QList<QByteArray> TstAlignRun::frames() const
{
    QList<QByteArray> out;
    for (const SimulatedRadio::LiveFrame &f : m_radio->liveFrames())
        out.append(f.frame);
    return out;
}

// ---- the search against the radio and the instrument ----

void TstAlignRun::responseShapes_data()
{
    // tried lists every value in the report's tries, in order. lastFrame is the unkeyed frame that
    // keeps the final value once the step ends.
    QTest::addColumn<Response>("response");
    QTest::addColumn<QList<qint32>>("tried");
    QTest::addColumn<qint32>("finalValue");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("lastFrame");

    // The value starts at 0 and the first probe is an eighth of the range (600 / 8) away.
    const Response rising = [](int, qint32 v) { return 2.0 * (v - 40); };
    // Readings of 2 × (v − 40) give -80 at 0 and 70 at 75, a slope of 2. The line through them
    // crosses zero at 40, and that third try passes.
    QTest::newRow("rising") << rising << QList<qint32>{0, 75, 40} << 40 << "passed" << 0
                            << hex("54554E45 02 0000 01 28000000");
    const Response falling = [](int, qint32 v) { return -3.0 * (v + 100); };
    // Readings of -300 at 0 and -525 at 75 give a slope of -3, which crosses zero at -100. The
    // third try lands there and passes.
    QTest::newRow("falling") << falling << QList<qint32>{0, 75, -100} << -100 << "passed" << 0
                             << hex("54554E45 02 0000 01 9CFFFFFF");
    // ±6 Hz of noise against limits of ±5 Hz: the line is refitted through every reading.
    const Response noisy = [](int, qint32 v) { return 2.0 * (v - 40) + ((v * 37) % 7 - 3) * 2.0; };
    // Worked through: 0 reads -80 − 6 = -86 and 75 reads 70 + 0 = 70, so the first line crosses
    // zero near 41.3. At 41 the reading is 2 + 4 = 6 Hz, outside ±5. The refit through all three
    // readings gives 40, which reads exactly 0.
    QTest::newRow("noisy") << noisy << QList<qint32>{0, 75, 41, 40} << 40 << "passed" << 0
                           << hex("54554E45 02 0000 01 28000000");
    // Nothing follows the value: the radio goes back to where it was.
    const Response flat = [](int, qint32) { return 12.0; };
    // With every reading at 12 there is no slope to follow, so the search stops after the start
    // and the first probe. It exits with 6 and puts the value back at 0.
    QTest::newRow("flat") << flat << QList<qint32>{0, 75} << 0 << "outside" << 6
                          << hex("54554E45 02 0000 01 00000000");
    // The target lies beyond the end of the range.
    const Response outOfReach = [](int, qint32 v) { return 0.1 * v + 100.0; };
    // Readings of 100 at 0 and 107.5 at 75 put the zero at -1000, far past -300, the end of the
    // range tried third. The reading is still outside, so the value returns to 0.
    QTest::newRow("out of reach") << outOfReach << QList<qint32>{0, 75, -300} << 0 << "outside" << 6
                                  << hex("54554E45 02 0000 01 00000000");
}

void TstAlignRun::responseShapes()
{
    QFETCH(Response, response);
    QFETCH(QList<qint32>, tried);
    QFETCH(qint32, finalValue);
    QFETCH(QString, result);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, lastFrame);

    m_meter->setResponse(response);
    const Result r
        = cli({QStringLiteral("align"), writeProcedure(freqProcedure()), QStringLiteral("--meter"),
               meterAddress(), QStringLiteral("--report"), path(QStringLiteral("report.json"))});
    QCOMPARE(r.exitCode, exitCode);
    QCOMPARE(r.out, QStringLiteral("freq-adjust\t0 -> %1\t%2\n").arg(finalValue).arg(result));

    QFile file(path(QStringLiteral("report.json")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject step
        = QJsonDocument::fromJson(file.readAll()).object()[QStringLiteral("steps")][0].toObject();
    QList<qint32> values;
    QDateTime before;
    for (const QJsonValue &t : step[QStringLiteral("tries")].toArray()) {
        values.append(t[QStringLiteral("value")].toInt());
        // Each try's moment, with its offset from UTC, in the order they came.
        const QString at = t[QStringLiteral("at")].toString();
        // The pattern allows an optional fraction but demands Z or an explicit ±hh:mm offset, so a
        // moment without an offset fails here.
        QVERIFY2(QRegularExpression(QStringLiteral(R"(^\d{4}-\d\d-\d\dT[\d:.]+(Z|[+-]\d\d:\d\d)$)"))
                     .match(at)
                     .hasMatch(),
                 qPrintable(at));
        const QDateTime moment = QDateTime::fromString(at, Qt::ISODateWithMs);
        // The first try only sets before. After that, equal moments are accepted and only a step
        // backwards in time fails.
        QVERIFY(!before.isValid() || before <= moment);
        before = moment;
    }
    QCOMPARE(values, tried);
    QCOMPARE(step[QStringLiteral("new_value")].toInt(), finalValue);
    QCOMPARE(step[QStringLiteral("result")].toString(), result);

    // One frame per try, keyed, and the value kept once more with a frame that does not key, so
    // no keying outlives the step.
    const QList<QByteArray> sent = frames();
    // tried.size() keyed frames plus one unkeyed frame. For the rising row that is 3 tries and 4
    // frames.
    QCOMPARE(sent.size(), tried.size() + 1);
    for (int i = 0; i < tried.size(); ++i)
        QCOMPARE(sent.at(i).at(4), char(0x22));
    QCOMPARE(sent.last(), lastFrame);
    // The errors it held from before are cleared first; the step's setup follows.
    QCOMPARE(m_meter->commands(),
             (QStringList{QStringLiteral("*CLS"), QStringLiteral("CONF:FERR")}));
    // The tune data are written only when every step passed.
    const bool passed = exitCode == 0;
    // Word 0 ends at finalValue only when the run passed. After exit 6 it still holds the 0 that
    // init set.
    QCOMPARE(m_radio->memoryWord(0), passed ? finalValue : 0);
    // A full read is 12 requests, the tune data window's write 5.
    QCOMPARE(m_radio->requests().size(), passed ? 12 + 5 : 12);
    // Every read request here carries operation 4 and the write's carry 5, so the last request
    // shows whether the write happened.
    QCOMPARE(m_radio->requests().last().operation, passed ? 5 : 4);
}

void TstAlignRun::instrumentFaultsGive7_data()
{
    QTest::addColumn<int>("faultyQuery");
    QTest::addColumn<SimulatedMeter::Fault>("fault");
    QTest::addColumn<QList<QByteArray>>("expectedFrames");
    QTest::addColumn<QString>("message");

    // The value starts at -5; the readings 2 × (value - 40) lead to 70 and then 40.
    const QByteArray start = hex("54554E45 22 0000 01 FBFFFFFF");
    // From -5 the first probe is 75 away, at 70. Readings of -90 at -5 and 60 at 70 give a slope
    // of 2 and a zero at 40, the third frame.
    const QByteArray probe = hex("54554E45 22 0000 01 46000000");
    const QByteArray third = hex("54554E45 22 0000 01 28000000");
    // The value goes back with a frame that does not key.
    const QByteArray back = hex("54554E45 02 0000 01 FBFFFFFF");
    // The fault plan's index counts the instrument's queries from 0. Index 0 faults the reading at
    // the start value, so only the start frame and the return frame go out.
    QTest::newRow("silent at the first reading")
        << 0 << SimulatedMeter::Fault::Silent << QList<QByteArray>{start, back}
        << "The instrument did not reply.";
    QTest::newRow("garbage at the second")
        << 1 << SimulatedMeter::Fault::Garbage << QList<QByteArray>{start, probe, back}
        << "The instrument's reply is not a reading.";
    // Slow answers after SlowReplyMs, past the 1000 ms reply time-out these runs use, so the
    // program sees no reply at all.
    QTest::newRow("slow at the second")
        << 1 << SimulatedMeter::Fault::Slow << QList<QByteArray>{start, probe, back}
        << "The instrument did not reply.";
    QTest::newRow("not a number at the second")
        << 1 << SimulatedMeter::Fault::NotANumber << QList<QByteArray>{start, probe, back}
        << "The instrument has no valid reading (it sent SCPI's \"not a number\", 9.91E37)";
    // The hangup comes at the third reading, after the third keyed frame. With the return frame,
    // four frames go out.
    QTest::newRow("hangs up at the third")
        << 2 << SimulatedMeter::Fault::Hangup << QList<QByteArray>{start, probe, third, back}
        << "The connection to the instrument was lost.";
    // Nothing listens there: not a single frame goes out.
    QTest::newRow("unreachable") << -1 << SimulatedMeter::Fault::None << QList<QByteArray>{}
                                 << "The instrument cannot be reached.";
}

void TstAlignRun::instrumentFaultsGive7()
{
    QFETCH(int, faultyQuery);
    QFETCH(SimulatedMeter::Fault, fault);
    QFETCH(QList<QByteArray>, expectedFrames);
    QFETCH(QString, message);

    m_radio->setMemoryWord(0, -5);
    m_meter->setResponse([](int, qint32 v) { return 2.0 * (v - 40); });
    m_meter->setSlowDelayMs(SlowReplyMs);
    // Every query except the one at faultyQuery gets a normal reply from the response above.
    m_meter->setFaultPlan([faultyQuery, fault](int index) {
        return index == faultyQuery ? fault : SimulatedMeter::Fault::None;
    });
    // The address is taken before the meter is reset, while its port number can still be read.
    QString address = meterAddress();
    if (faultyQuery < 0) {
        m_meter.reset();
        // The port the meter listened on is free again, and nothing answers there.
    }
    // Only the instrument's reply time-out is shortened; the radio transfer keeps its defaults.
    const Result r = cli({QStringLiteral("align"), writeProcedure(freqProcedure()),
                          QStringLiteral("--meter"), address},
                         {}, QString::fromLatin1(ShortInstrumentTimeout));
    QCOMPARE(r.exitCode, 7);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QCOMPARE(frames(), expectedFrames);
    // Nothing is written after a fault: only the read went to the radio.
    QCOMPARE(m_radio->requests().size(), faultyQuery < 0 ? 0 : 12);
    // The -5 set above survives, because after a fault the radio's memory is left unchanged.
    QCOMPARE(m_radio->memoryWord(0), -5);
}

void TstAlignRun::radioFaultsGive2And4_data()
{
    QTest::addColumn<bool>("silentRadio"); // false: the COM port leads to no device
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("the radio does not answer the read")
        << true << 2 << "The radio did not answer; the read was given up.";
    QTest::newRow("no such port") << false << 4 << "does not exist";
}

void TstAlignRun::radioFaultsGive2And4()
{
    QFETCH(bool, silentRadio);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QStringList arguments{QStringLiteral("align"), writeProcedure(freqProcedure()),
                          QStringLiteral("--meter"), meterAddress()};
    if (silentRadio) {
        // The radio's own wait and the program's transfer reply time-out are both 50 ms, so the
        // silent read gives up quickly.
        m_radio->setReplyTimeoutMs(50);
        m_radio->setFaultPlan([](int) { return SimulatedRadio::Fault::Silent; });
    } else {
        // Maps COM SimCom + 1 to a path that does not exist and selects it with --com. The open
        // then fails (exit 4) before any read is tried.
        QSettings settings = SettingsStore::openSettings();
        settings.setValue(QStringLiteral("Ports/COM%1").arg(SimCom + 1),
                          QStringLiteral("/nonexistent/rq73-align-port"));
        settings.sync();
        arguments << QStringLiteral("--com") << QString::number(SimCom + 1);
    }
    const Result r = cli(arguments, QStringLiteral("reply=50,quiet=10"));
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    // Neither radio fault reaches keying or a reading. Even so, the step still appears on standard
    // output as skipped, from 0 to 0.
    QVERIFY(m_radio->liveFrames().isEmpty());
    QCOMPARE(m_meter->queryCount(), 0);
    QCOMPARE(r.out, QStringLiteral("freq-adjust\t0 -> 0\tskipped\n"));
}

void TstAlignRun::badProceduresGive3_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<QString>("message");

    const QByteArray step = R"("measure": "MEAS:FERR?", "target": 0, "low": -5, "high": 5)";
    // Builds a one-step procedure from the extra keys plus the shared measure, target and limits.
    // step is captured by reference and the lambda is used only inside this function.
    auto procedure = [&step](const QByteArray &extra) {
        return R"({"name": "P", "steps": [{)" + extra + ", " + step + "}]}";
    };
    // An empty content makes badProceduresGive3 pass a path that is never written.
    QTest::newRow("no file") << QByteArray() << "The file does not exist.";
    QTest::newRow("not JSON") << QByteArray("{\"name\": ") << "It is not valid JSON";
    QTest::newRow("unknown key of the procedure")
        << QByteArray(R"({"name": "P", "steps": [], "author": "x"})") << "Unknown key \"author\"";
    QTest::newRow("no steps") << QByteArray(R"({"name": "P", "steps": []})")
                              << "\"steps\" must be a list of at least one step.";
    QTest::newRow("unknown key of a step")
        << procedure(R"("value": "freq-adjust", "tx": 3, "settle": 10)")
        << "Step 1: unknown key \"settle\"";
    QTest::newRow("misspelt value")
        << procedure(R"("value": "freq-adjst", "tx": 3)") << "Did you mean \"freq-adjust\"?";
    QTest::newRow("a squelch table value")
        << procedure(R"("value": "sq.fm.3.on")") << "no value that can be aligned is called";
    QTest::newRow("transmit value without tx")
        << procedure(R"("value": "fm.low.low.power")")
        << "fm.low.low.power keys the transmitter: \"tx\" must give its transmit time";
    // tx 11 is one past the 1 to 10 seconds allowed.
    QTest::newRow("tx beyond 10 s")
        << procedure(R"("value": "freq-adjust", "tx": 11)") << "1 to 10 seconds";
    QTest::newRow("receive value with tx")
        << procedure(R"("value": "sq.mid", "tx": 2)") << "sq.mid does not key the transmitter";
    // target 9 lies above high 5.
    QTest::newRow("target outside the limits")
        << QByteArray(R"({"name": "P", "steps": [{"value": "sq.mid", "measure": "M?",
                          "target": 9, "low": -5, "high": 5}]})")
        << "low <= target <= high";
    // settle_ms of 1000 equals the 1 s transmit time, and the message asks for a shorter settle,
    // so an equal one is refused as well.
    QTest::newRow("settle longer than the transmission")
        << procedure(R"("value": "freq-adjust", "tx": 1, "settle_ms": 1000)")
        << "shorter than the transmit time";
    QTest::newRow("max_tries of 0")
        << procedure(R"("value": "freq-adjust", "tx": 1, "max_tries": 0)")
        << "\"max_tries\" must be a whole number from 1 to 100.";
    QTest::newRow("min_valid on a value that does not key")
        << procedure(R"("value": "sq.mid", "min_valid": 1)")
        << "sq.mid does not key the transmitter; leave \"min_valid\" out.";
    QTest::newRow("min_valid not a number")
        << procedure(R"("value": "freq-adjust", "tx": 1, "min_valid": "1 W")")
        << "\"min_valid\" must be a number.";
    // tx 3 against max_key_s 2 means a single keyed frame would already pass the limit.
    QTest::newRow("a frame keys longer than max_key_s")
        << QByteArray(R"({"name": "P", "max_key_s": 2, "steps": [{"value": "freq-adjust",
                          "tx": 3, "measure": "M?", "target": 0, "low": -5, "high": 5}]})")
        << "Step 1: its transmit time of 3 s is longer than \"max_key_s\" (2 s).";
    QTest::newRow("max_key_s of 0")
        << QByteArray(R"({"name": "P", "max_key_s": 0, "steps": [{"value": "freq-adjust",
                          "tx": 1, "measure": "M?", "target": 0, "low": -5, "high": 5}]})")
        << "\"max_key_s\" must be a whole number from 1 to 600.";
    // A lone "(" is an unclosed group, so it does not compile as a regular expression.
    QTest::newRow("instrument_idn that is no pattern")
        << QByteArray(R"({"name": "P", "instrument_idn": "(", "steps": [{"value": "freq-adjust",
                          "tx": 1, "measure": "M?", "target": 0, "low": -5, "high": 5}]})")
        << "\"instrument_idn\" must be a regular expression";
    QTest::newRow("opc_ms of 0") << procedure(R"("value": "freq-adjust", "tx": 1, "opc_ms": 0)")
                                 << "\"opc_ms\" must be a whole number from 1 to 600000.";
    QTest::newRow("negative cooldown")
        << QByteArray(R"({"name": "P", "cooldown_ms": -1, "steps": [{"value": "freq-adjust",
                          "tx": 1, "measure": "M?", "target": 0, "low": -5, "high": 5}]})")
        << "\"cooldown_ms\" must be a whole number from 0 to 600000.";
}

void TstAlignRun::badProceduresGive3()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    const QString file
        = content.isEmpty() ? path(QStringLiteral("missing.json")) : writeProcedure(content);
    const Result r
        = cli({QStringLiteral("align"), file, QStringLiteral("--meter"), meterAddress()});
    QCOMPARE(r.exitCode, 3);
    // Every message must begin with the procedure's path and ": ", whichever check refused it.
    QVERIFY2(r.err.startsWith(file + QStringLiteral(": ")), qPrintable(r.err));
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    // The procedure is checked before anything reaches the radio or the instrument: no frame, no
    // request and no query.
    QVERIFY(m_radio->liveFrames().isEmpty());
    QVERIFY(m_radio->requests().isEmpty());
    QCOMPARE(m_meter->queryCount(), 0);
}

// ---- what a run leaves behind ----

void TstAlignRun::reportsAndSavedFile()
{
    // This linear response passes at 40 in three tries, as in the rising row.
    m_meter->setResponse([](int, qint32 v) { return 2.0 * (v - 40); });
    const QString procedure = writeProcedure(freqProcedure());
    // The report's format follows the file name's ending. Each pass writes a fresh report but
    // overwrites the same after.rdat.
    for (const QString &name : {QStringLiteral("r.html"), QStringLiteral("r.pdf")}) {
        const Result r
            = cli({QStringLiteral("align"), procedure, QStringLiteral("--meter"), meterAddress(),
                   QStringLiteral("--no-write"), QStringLiteral("--report"), path(name),
                   QStringLiteral("--save"), path(QStringLiteral("after.rdat"))});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.err.contains(QStringLiteral("nothing was written to the radio")),
                 qPrintable(r.err));
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        if (name.endsWith(QLatin1String(".pdf"))) {
            QVERIFY(content.startsWith("%PDF-"));
        } else {
            // The HTML starts each step on a new printed page, embeds its chart as a PNG data URI,
            // and shows the old and new value, 0 and 40, in adjacent cells.
            QVERIFY(content.contains(
                "<h2 style=\"page-break-before:always\">Step 1: freq-adjust</h2>"));
            QVERIFY(content.contains("<img src=\"data:image/png;base64,"));
            QVERIFY(content.contains("<td>0</td><td>40</td>"));
        }
    }
    // --no-write: the radio's memory is as it was; the saved file holds the new value.
    QCOMPARE(m_radio->memoryWord(0), 0);

    // The record says what it is about, who ran it where, and with what.
    const Result r = cli(
        {QStringLiteral("align"), procedure, QStringLiteral("--meter"), meterAddress(),
         QStringLiteral("--no-write"), QStringLiteral("--report"), path(QStringLiteral("r.json")),
         QStringLiteral("--dut-id"), QStringLiteral("SN 4711"), QStringLiteral("--operator"),
         QStringLiteral("Li Wei"), QStringLiteral("--station"), QStringLiteral("Bench 2")});
    QCOMPARE(r.exitCode, 0);
    QFile json(path(QStringLiteral("r.json")));
    QVERIFY(json.open(QIODevice::ReadOnly));
    const QJsonObject root = QJsonDocument::fromJson(json.readAll()).object();
    QCOMPARE(root[QStringLiteral("dut_id")].toString(), QStringLiteral("SN 4711"));
    QCOMPARE(root[QStringLiteral("operator")].toString(), QStringLiteral("Li Wei"));
    QCOMPARE(root[QStringLiteral("station")].toString(), QStringLiteral("Bench 2"));
    QCOMPARE(root[QStringLiteral("procedure_file")].toString(), procedure);
    // The hash is taken over freqProcedure()'s bytes, which are exactly what writeProcedure put
    // into the file.
    QCOMPARE(root[QStringLiteral("procedure_sha256")].toString(),
             QString::fromLatin1(
                 QCryptographicHash::hash(freqProcedure(), QCryptographicHash::Sha256).toHex()));
    // A report_id that QUuid cannot parse gives a null QUuid and fails here.
    QVERIFY(QUuid::fromString(root[QStringLiteral("report_id")].toString()).isNull() == false);
    QVERIFY(root[QStringLiteral("software")].toString().startsWith(QStringLiteral("RQ73 Tune ")));
    // Moments carry their offset from UTC.
    static const QRegularExpression withOffset(
        QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(Z|[+-]\d\d:\d\d)$)"));
    QVERIFY2(withOffset.match(root[QStringLiteral("started")].toString()).hasMatch(),
             qPrintable(root[QStringLiteral("started")].toString()));
    QFile saved(path(QStringLiteral("after.rdat")));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The four bytes at offset 16 of the saved file must match the bytes the frames carry for 40,
    // while the radio itself still holds 0.
    QCOMPARE(saved.readAll().mid(16, 4), hex("28000000"));
}

void TstAlignRun::exampleProcedureRuns()
{
    // The procedure that ships with the project against the simulated instrument's own response.
    // Its settle times wait for a real transmitter; the simulated one has settled at once.
    QFile example(QStringLiteral(RQ73_EXAMPLE_PROCEDURE));
    QVERIFY(example.open(QIODevice::ReadOnly));
    QJsonObject procedure = QJsonDocument::fromJson(example.readAll()).object();
    QJsonArray steps = procedure[QStringLiteral("steps")].toArray();
    // The shipped file has three steps. If that count changes, the passed count and the command
    // list below must change with it.
    QCOMPARE(steps.size(), 3);
    // toObject returns a copy, so each edited object is assigned back through the reference. The
    // edited array is then assigned back into the procedure.
    for (QJsonValueRef step : steps) {
        QJsonObject object = step.toObject();
        object[QStringLiteral("settle_ms")] = 1;
        step = object;
    }
    procedure[QStringLiteral("steps")] = steps;
    const Result r
        = cli({QStringLiteral("align"), writeProcedure(QJsonDocument(procedure).toJson()),
               QStringLiteral("--meter"), meterAddress()});
    QCOMPARE(r.exitCode, 0);
    // One passed line per step.
    QCOMPARE(r.out.count(QStringLiteral("\tpassed\n")), 3);
    // *CLS comes once at the start, followed by each step's setup in file order.
    QCOMPARE(m_meter->commands(),
             (QStringList{QStringLiteral("*CLS"), QStringLiteral("CONF:FERR"),
                          QStringLiteral("CONF:POW"), QStringLiteral("CONF:FM:DEV")}));
}

void TstAlignRun::lateReadingIsNotTaken()
{
    // The transmitter is keyed for 1 s a try; the instrument replies after 1.3 s, within its own
    // time-out but after the carrier has gone.
    m_meter->setResponse([](int, qint32 v) { return 2.0 * (v - 40); });
    // Every reply is slow by 1300 ms, longer than the 1 s each try keys for.
    m_meter->setSlowDelayMs(1300);
    m_meter->setFaultPlan([](int) { return SimulatedMeter::Fault::Slow; });
    const QByteArray procedure = R"({"name": "Late", "steps": [
        {"value": "freq-adjust", "measure": "MEAS:FERR?", "target": 0, "low": -5, "high": 5,
         "unit": "Hz", "tx": 1, "settle_ms": 5}]})";
    // reply=3000 keeps the instrument's time-out well above 1300 ms. The refusal therefore comes
    // from the late reading, not from a time-out.
    const Result r = cli({QStringLiteral("align"), writeProcedure(procedure),
                          QStringLiteral("--meter"), meterAddress()},
                         {}, QStringLiteral("reply=3000"));
    QCOMPARE(r.exitCode, 7);
    QVERIFY2(r.err.contains(QStringLiteral("after the frame that keyed the transmitter for 1 s; it "
                                           "is not taken.")),
             qPrintable(r.err));
    QCOMPARE(r.out, QStringLiteral("freq-adjust\t0 -> 0\tinstrument-fault\n"));
    // One keyed try, then the value again without keying; nothing written.
    QCOMPARE(frames(), QList<QByteArray>({hex("54554E45 12 0000 01 00000000"),
                                          hex("54554E45 02 0000 01 00000000")}));
    // Only the 12 read requests reach the radio, because after a fault the run writes nothing.
    QCOMPARE(m_radio->requests().size(), 12);
}

// An analyser shows its noise floor when the transmitter is not keyed: a reading below the
// step's min_valid is a fault, never a try, and the value goes back without keying.
void TstAlignRun::readingBelowMinValidIsAFault()
{
    // A steady 0.001 W, far below the step's min_valid of 0.5 W.
    m_meter->setResponse([](int, qint32) { return 0.001; });
    const QByteArray procedure = R"({"name": "Dead", "steps": [
        {"value": "freq-adjust", "measure": "MEAS:POW?", "target": 5, "low": 4, "high": 6,
         "unit": "W", "tx": 1, "settle_ms": 5, "min_valid": 0.5}]})";
    const Result r = cli({QStringLiteral("align"), writeProcedure(procedure),
                          QStringLiteral("--meter"), meterAddress()});
    QCOMPARE(r.exitCode, 7);
    QVERIFY2(r.err.contains(QStringLiteral("The reading 0.001 W is below min_valid (0.5 W): the "
                                           "transmitter seems not to be keyed, so it is not "
                                           "taken.")),
             qPrintable(r.err));
    QCOMPARE(r.out, QStringLiteral("freq-adjust\t0 -> 0\tinstrument-fault\n"));
    // As with the late reading, there is one keyed try and then the unkeyed return.
    QCOMPARE(frames(), QList<QByteArray>({hex("54554E45 12 0000 01 00000000"),
                                          hex("54554E45 02 0000 01 00000000")}));
}

// A mistyped setup command leaves the instrument measuring something else; its error queue
// says so, and the step ends before anything keys.
void TstAlignRun::refusedSetupStopsBeforeKeying()
{
    QByteArray procedure = freqProcedure();
    // Adds a second setup command, with a misspelt header, after CONF:FERR.
    procedure.replace("\"CONF:FERR\"", "\"CONF:FERR\", \"CNF:POW\"");
    const Result r = cli({QStringLiteral("align"), writeProcedure(procedure),
                          QStringLiteral("--meter"), meterAddress()});
    QCOMPARE(r.exitCode, 7);
    QVERIFY2(r.err.contains(QStringLiteral(
                 "The instrument refused the step's setup: -113,\"Undefined header\".")),
             qPrintable(r.err));
    // No frame and no reading are allowed, because the error queue is read after setup and before
    // the transmitter is keyed.
    QVERIFY(frames().isEmpty());
    QCOMPARE(m_meter->queryCount(), 0);
    QCOMPARE(m_radio->memoryWord(0), 0);
}

// A procedure may name the instrument it was written for, and a step may wait for the
// instrument to finish its setup (*OPC?).
void TstAlignRun::instrumentMustMatchTheProcedure_data()
{
    QTest::addColumn<QByteArray>("root");
    QTest::addColumn<QByteArray>("step");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    // The pattern matches the start of the simulated instrument's *IDN? reply. opc_ms 500 makes
    // the step wait on *OPC? after its setup.
    QTest::newRow("the instrument named") << QByteArray(R"("instrument_idn": "^Norvane,SimMeter,")")
                                          << QByteArray(R"("opc_ms": 500)") << 0 << QString();
    // A pattern the simulated instrument's identity does not match ends the run with exit 7 before
    // the radio is touched.
    QTest::newRow("another instrument")
        << QByteArray(R"("instrument_idn": "^Keystone,")") << QByteArray(R"("opc_ms": 500)") << 7
        << QStringLiteral("The instrument \"Norvane,SimMeter,0,1.0\" is not one this procedure "
                          "is for (instrument_idn: ^Keystone,); nothing was sent to the radio.");
}

void TstAlignRun::instrumentMustMatchTheProcedure()
{
    QFETCH(QByteArray, root);
    QFETCH(QByteArray, step);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QByteArray procedure = freqProcedure();
    // These are exact text replacements. If freqProcedure's wording changed, the keys would
    // silently not be added.
    procedure.replace("\"name\": \"Frequency\",", "\"name\": \"Frequency\", " + root + ",");
    procedure.replace("\"settle_ms\": 5,", "\"settle_ms\": 5, " + step + ",");
    // The SCPI log shows whether the setup, *OPC? and the error query were sent, and in what
    // order.
    const QString log = path(QStringLiteral("idn.log"));
    const Result r
        = cli({QStringLiteral("align"), writeProcedure(procedure), QStringLiteral("--meter"),
               meterAddress(), QStringLiteral("--no-write"), QStringLiteral("--scpi-log"), log});
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QFile file(log);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray traffic = file.readAll();
    if (exitCode == 0) {
        // Setup, then *OPC?, then the error queue, then the first reading.
        const qsizetype setup = traffic.indexOf("> CONF:FERR");
        const qsizetype opc = traffic.indexOf("> *OPC?");
        const qsizetype errors = traffic.indexOf("> SYST:ERR?");
        // setup is checked against -1 directly, and each later index must exceed the one before. A
        // line missing from the log (index -1) therefore breaks the chain.
        QVERIFY(setup >= 0 && setup < opc && opc < errors
                && errors < traffic.indexOf("> MEAS:FERR?"));
    } else {
        QVERIFY(frames().isEmpty());
        QVERIFY(m_radio->requests().isEmpty());
        // The identity check happens before the step's setup, so the setup never reaches a
        // mismatched instrument.
        QVERIFY(!traffic.contains("CONF:FERR"));
    }
}

void TstAlignRun::stationFileVouchesForTheInstrument_data()
{
    QTest::addColumn<QByteArray>("instruments"); // the station file's list; empty: no such file
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    // Dates are relative to today, so the rows stay right on whatever day the test runs.
    const QString tomorrow = QDate::currentDate().addDays(1).toString(Qt::ISODate);
    const QString yesterday = QDate::currentDate().addDays(-1).toString(Qt::ISODate);
    // Every list puts an unrelated instrument first, so the match has to search the list. The
    // second entry carries the idn and due date under test.
    const auto entry = [](const QString &idn, const QString &due) {
        return QStringLiteral(R"([{"idn": "Other,Meter", "calibration_due": "2099-01-01"},
            {"idn": "%1", "calibration_due": "%2", "certificate": "CAL-2291"}])")
            .arg(idn, due)
            .toUtf8();
    };
    // A lowercase idn that is shorter than the full *IDN? reply still matches the simulated
    // instrument. Standard error names the due date.
    QTest::newRow("calibrated") << entry(QStringLiteral("norvane,simmeter"), tomorrow) << 0
                                << QStringLiteral("Calibrated until %1").arg(tomorrow);
    // Due today still counts as calibrated. The empty message is contained in any standard error.
    QTest::newRow("calibration due today") << entry(QStringLiteral("Norvane,SimMeter,0"),
                                                    QDate::currentDate().toString(Qt::ISODate))
                                           << 0 << QString();
    // Due yesterday means the calibration has run out: exit 7.
    QTest::newRow("calibration ran out")
        << entry(QStringLiteral("Norvane,SimMeter"), yesterday) << 7
        << QStringLiteral("The instrument's calibration ran out on %1; nothing was sent to the "
                          "radio.")
               .arg(yesterday);
    QTest::newRow("instrument not listed")
        << entry(QStringLiteral("Norvane,OtherMeter"), tomorrow) << 7
        << QStringLiteral("The station file lists no calibration for the instrument "
                          "\"Norvane,SimMeter,0,1.0\"; nothing was sent to the radio.");
    // An entry without a date is an input error, exit 3, like a bad procedure.
    QTest::newRow("entry without a date")
        << QByteArray(R"([{"idn": "Norvane,SimMeter"}])") << 3
        << QStringLiteral("Instrument 1 of the station file needs an \"idn\" and a "
                          "\"calibration_due\" date such as 2027-06-30.");
}

// A station file says which instruments are calibrated until when: the run uses only those whose
// calibration has not run out, before it sends anything, and the record keeps the date, the
// certificate and the room's temperature.
void TstAlignRun::stationFileVouchesForTheInstrument()
{
    QFETCH(QByteArray, instruments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    m_meter->setResponse([](int, qint32 v) { return 2.0 * (v - 40); });
    const QString station = path(QStringLiteral("station.json"));
    // Wraps the row's list into a station file with its own station name.
    QVERIFY(TestData::writeBytes(station, R"({"station": "Bench 2", "instruments": )" + instruments
                                              + "}"));
    const QString report = path(QStringLiteral("station-run.json"));
    const Result r = cli({QStringLiteral("align"), writeProcedure(freqProcedure()),
                          QStringLiteral("--meter"), meterAddress(), QStringLiteral("--no-write"),
                          QStringLiteral("--station-file"), station,
                          QStringLiteral("--temperature"), QStringLiteral("23.5"),
                          QStringLiteral("--report"), report});
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    // Every refusal happens before the radio is read or keyed.
    if (exitCode != 0) {
        QVERIFY(frames().isEmpty());
        QVERIFY(m_radio->requests().isEmpty());
        return;
    }
    QFile file(report);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    QCOMPARE(root[QStringLiteral("station")].toString(), QStringLiteral("Bench 2"));
    QCOMPARE(root[QStringLiteral("instrument_certificate")].toString(), QStringLiteral("CAL-2291"));
    // This only checks that the due date is not in the past, as the rows that get here carry today
    // or tomorrow.
    QVERIFY(QDate::fromString(root[QStringLiteral("instrument_calibration_due")].toString(),
                              Qt::ISODate)
            >= QDate::currentDate());
    QCOMPARE(root[QStringLiteral("temperature_c")].toDouble(), 23.5);
}

// --scpi-log keeps every line to and from the instrument, each with its time and UTC offset.
void TstAlignRun::scpiLogHoldsTheTraffic()
{
    const QString log = path(QStringLiteral("scpi.log"));
    const QString junit = path(QStringLiteral("run.xml"));
    const Result r = cli({QStringLiteral("align"), writeProcedure(freqProcedure()),
                          QStringLiteral("--meter"), meterAddress(), QStringLiteral("--no-write"),
                          QStringLiteral("--scpi-log"), log, QStringLiteral("--report"), junit});
    QCOMPARE(r.exitCode, 0);
    // A JUnit report needs no drawing: the command line writes it as it is.
    QFile report(junit);
    QVERIFY(report.open(QIODevice::ReadOnly));
    const QByteArray xml = report.readAll();
    QVERIFY2(xml.contains(R"(<testsuite name="Frequency" id=")")
                 && xml.contains(R"(tests="1" failures="0" errors="0" skipped="0")")
                 && xml.contains(R"(<testcase classname="Frequency" name="1 freq-adjust">)"),
             xml.constData());
    QFile file(log);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines
        = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QRegularExpression stamp(
        QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(Z|[+-]\d\d:\d\d) ([<>!]) (.*)$)"));
    QStringList traffic;
    for (const QString &line : lines) {
        const QRegularExpressionMatch m = stamp.match(line);
        QVERIFY2(m.hasMatch(), qPrintable(line));
        // Each line is kept without its time stamp, so the order can be compared exactly.
        traffic.append(m.captured(2) + QLatin1Char(' ') + m.captured(3));
    }
    // More than eight lines means the six of identity and setup, a query and its reply, and more
    // after them.
    QVERIFY(traffic.size() > 8);
    // Identity first, then clearing the error queue and the step's setup. The error check must
    // then answer no error before any reading is asked for.
    QCOMPARE(traffic.mid(0, 6),
             (QStringList{QStringLiteral("> *IDN?"), QStringLiteral("< Norvane,SimMeter,0,1.0"),
                          QStringLiteral("> *CLS"), QStringLiteral("> CONF:FERR"),
                          QStringLiteral("> SYST:ERR?"), QStringLiteral("< +0,\"No error\"")}));
    QCOMPARE(traffic.at(6), QStringLiteral("> MEAS:FERR?"));
    QVERIFY(traffic.at(7).startsWith(QStringLiteral("< ")));
}

// With max_key_s of 1 and tx of 1, every try after the first would key the transmitter past
// the limit: before each, the value just tried goes out without keying, and the run rests.
void TstAlignRun::keyingRestsAfterMaxKey()
{
    // max_key_s 1 with tx 1 allows one keyed try before each rest. cooldown_ms 20 is the rest's
    // length that the message names.
    const QByteArray procedure = R"({"name": "Rest", "max_key_s": 1, "cooldown_ms": 20,
        "steps": [{"value": "freq-adjust", "measure": "MEAS:FERR?", "target": 0, "low": -5,
                   "high": 5, "unit": "Hz", "tx": 1, "settle_ms": 5}]})";
    const Result r = cli({QStringLiteral("align"), writeProcedure(procedure),
                          QStringLiteral("--meter"), meterAddress(), QStringLiteral("--no-write")});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.contains(QStringLiteral("it rests for 20 ms.")), qPrintable(r.err));
    const QList<QByteArray> sent = frames();
    // At least two keyed tries with their unkeyed partners.
    QVERIFY(sent.size() >= 4);
    // Keyed and unkeyed frames take turns: no keyed frame follows another.
    for (int i = 0; i < sent.size(); ++i) {
        const bool keyed = sent.at(i).at(4) != 0x02;
        // Even indices are keyed and odd ones are not. With six frames that is keyed, unkeyed,
        // keyed, unkeyed, keyed, unkeyed.
        QCOMPARE(keyed, i % 2 == 0);
        if (keyed)
            QCOMPARE(quint8(sent.at(i).at(4)), quint8(0x12));
        // Each rest puts back the value just tried.
        if (!keyed && i + 1 < sent.size())
            QCOMPARE(sent.at(i).mid(5), sent.at(i - 1).mid(5));
    }
    QCOMPARE(sent.last().at(4), char(0x02));
}

void TstAlignRun::endingEarlyPutsEverythingBack_data()
{
    QTest::addColumn<int>("signal"); // 0: none, the second step stays outside its limits
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("result");
    QTest::newRow("a step outside its limits") << 0 << 6 << "outside";
    // These exit codes are 128 plus SIGINT's 2, SIGTERM's 15 and SIGHUP's 1.
    QTest::newRow("SIGINT") << int(SIGINT) << 130 << "stopped";
    QTest::newRow("SIGTERM") << int(SIGTERM) << 143 << "stopped";
    QTest::newRow("SIGHUP") << int(SIGHUP) << 129 << "stopped";
}

void TstAlignRun::endingEarlyPutsEverythingBack()
{
    QFETCH(int, signal);
    QFETCH(int, exitCode);
    QFETCH(QString, result);

    // The frequency passes at 40 in three tries; the power (word 90, 50 before the run) never
    // reaches its target.
    m_meter->setResponse([](int word, qint32 v) { return word == 0 ? 2.0 * (v - 40) : 1.0; });
    const QByteArray procedure = R"({"name": "Two", "steps": [
        {"value": "freq-adjust", "measure": "MEAS:FERR?", "target": 0, "low": -5, "high": 5,
         "unit": "Hz", "tx": 2, "settle_ms": 5},
        {"value": "usb.mid.high.power", "measure": "MEAS:POW?", "target": 5, "low": 4.8,
         "high": 5.2, "unit": "W", "tx": 3, "settle_ms": 5, "max_tries": 4}]})";
    // Started directly rather than through cli(), so the test knows the process id and can signal
    // it mid-run.
    QProcess process;
    process.setProcessEnvironment(cliEnvironment(m_dir.path(), m_dir.path()));
    // The spy is made before start, so the finished signal cannot be missed.
    QSignalSpy finished(&process, &QProcess::finished);
    // The second try of the power is on the air when the signal comes.
    connect(m_radio.get(), &SimulatedRadio::liveFrameReceived, this, [&process, signal](int index) {
        if (signal && index == 5)
            ::kill(pid_t(process.processId()), signal);
    });
    process.start(QStringLiteral(RQ73_CLI_PROGRAM),
                  {QStringLiteral("align"), writeProcedure(procedure), QStringLiteral("--meter"),
                   meterAddress(), QStringLiteral("--report"), path(QStringLiteral("run.json"))});
    // The program's standard input is closed at once.
    process.closeWriteChannel();
    QVERIFY(finished.wait(RunLimitMs));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    // NormalExit holds even for the signal rows: the program ends with its own exit code rather
    // than being killed by the signal.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY2(process.exitCode() == exitCode, qPrintable(err));

    // Both values went back to what the radio held, with frames that do not key, and nothing
    // was written: only the read's requests reached the radio.
    m_radio->takeWaitingInput();
    const QList<QByteArray> sent = frames();
    QVERIFY(sent.size() >= 6);
    // The two values can go back in either order, so the last two frames are sorted before
    // comparing.
    QList<QByteArray> last = sent.mid(sent.size() - 2);
    std::sort(last.begin(), last.end());
    QCOMPARE(last, QList<QByteArray>(
                       {hex("54554E45 02 0000 01 00000000"), hex("54554E45 02 5A00 01 32000000")}));
    // Every request must be a read, operation 4; a write would show up as 5.
    for (const SimulatedRadio::Request &r : m_radio->requests())
        QCOMPARE(r.operation, 4);
    QCOMPARE(m_radio->memoryWord(0), 0);
    QCOMPARE(m_radio->memoryWord(90), 50);
    QVERIFY2(err.contains(QStringLiteral("Every value the run changed was put back; nothing was "
                                         "written.")),
             qPrintable(err));

    // The report is written however the run ended, and says so.
    QFile file(path(QStringLiteral("run.json")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject report = QJsonDocument::fromJson(file.readAll()).object();
    // result is outside or stopped depending on the row. The first step's new_value must read 0,
    // not the 40 it passed at.
    QCOMPARE(report[QStringLiteral("result")].toString(), result);
    QCOMPARE(report[QStringLiteral("written")].toBool(), false);
    QCOMPARE(report[QStringLiteral("restored")].toBool(), true);
    QCOMPARE(report[QStringLiteral("steps")][0][QStringLiteral("new_value")].toInt(), 0);
}

// A test main that builds no GUI application object.
QTEST_GUILESS_MAIN(TstAlignRun)
#include "tst_alignrun.moc"
