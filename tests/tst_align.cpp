// Automatic alignment inside the program: the instrument's replies and addresses, the search
// without any port, and the Auto Align window against the simulated radio and its instrument.

#include "alignreport.h"
#include "alignsearch.h"
#include "eventwait.h"
#include "formautoalign.h"
#include "formtune.h"
#include "instrument.h"
#include "linkalignradio.h"
#include "mdiformmain.h"
#include "modalhelper.h"
#include "portopen.h"
#include "radioimage.h"
#include "settingsstore.h"
#ifdef RQ73_WITH_RADIO
#include "simulatedmeter.h"
#include "simulatedradio.h"
#endif
#include "testdata.h"
#include "testprogram.h"
#include "testsettings.h"
#include "translations.h"
#include "tunevaluerow.h"

#include <QAction>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include <QSocketNotifier>

#include <memory>
#include <optional>

#ifdef RQ73_WITH_RADIO
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#endif

using namespace ModalHelper;

using TestData::hex;

namespace {

// COM number the simulated radio registers itself under in init(). The window's radio factory and
// every competing open in these tests use the same number, so they all reach that one simulated
// device.
constexpr int SimCom = 9;
// Upper bound in milliseconds for each wait on a run, a reply or a freed port. The waits return as
// soon as their condition holds, so the limit costs time only when something hangs.
constexpr int RunLimitMs = 30000;

// One-step procedure shared by the window tests: it moves freq-adjust towards a reading of 0
// within -5 to 5 Hz. init() sets the meter to answer 2 × (value − 40) and the radio's word 0 to 0,
// so the search tries 0 (reading -80), then 75 (reading 70), then the crossing 40 (reading 0). The
// window tests check exactly these three tries.
const QByteArray FreqProcedure = R"({"name": "Frequency", "steps": [
    {"value": "freq-adjust", "measure": "MEAS:FERR?", "target": 0, "low": -5, "high": 5,
     "unit": "Hz", "tx": 2, "settle_ms": 5}]})";

} // namespace

// Registers std::optional<double> with Qt's meta-type system, so QTest data columns and QFETCH can
// carry an optional reading.
Q_DECLARE_METATYPE(std::optional<double>)

class TstAlign : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void replyNumbers_data();
    void replyNumbers();
    void addresses_data();
    void addresses();
    void searchDecisions_data();
    void searchDecisions();

#ifdef RQ73_WITH_RADIO
    void serialInstrument_data();
    void serialInstrument();
    void windowRunsAProcedure();
    void programRunGoesThroughTheSession();
    void stopPutsBackWhatItChanged();
    void closingTheWindowPutsBackWhatItChanged();
    void badInputIsExplained_data();
    void badInputIsExplained();
    void expiredCalibrationSendsNothing();
    void windowSpeaksChinese();
    void windowIsReadyToRun();
#endif
    void junitReportHoldsEveryStep();
    void jsonReportHoldsTheRecord();
    void reportListsFailuresFirst();

private:
#ifdef RQ73_WITH_RADIO
    std::unique_ptr<FormAutoAlign> makeWindow();
    QString writeProcedure(const QByteArray &content);
    // Every live frame the radio took, once it has read what is waiting.
    QList<QByteArray> liveFrames();

    RadioImage m_image;
    std::unique_ptr<SimulatedRadio> m_radio;
    std::unique_ptr<SimulatedMeter> m_meter;
#endif
    QTemporaryDir m_dir;
};

void TstAlign::initTestCase()
{
    // The temporary folder holds the settings, the procedure and station files and the written
    // reports; every later test writes into it.
    QVERIFY(m_dir.isValid());
    // Runs once, before any test function builds a window, so every window created later already
    // sees the settings set up here.
    isolateSettings(m_dir.path());
}

// Gives every test function a fresh image, radio and meter, so frames, requests and memory words
// counted in one test never carry into the next.
void TstAlign::init()
{
#ifdef RQ73_WITH_RADIO
    // LinkAlignRadio in makeWindow() works on this very object, so the tests read back from it
    // what a run put into the image.
    m_image = RadioImage();
    m_radio = std::make_unique<SimulatedRadio>();
    // A radio that failed to open stops the test here, with the radio's own error text, rather
    // than at registration.
    QVERIFY2(m_radio->isOpen(), qPrintable(m_radio->errorString()));
    QVERIFY(m_radio->registerAsComPort(SimCom));
    // Word 0 at 0 fixes where the freq-adjust search begins, since its first try is the value the
    // radio holds; the 0, 75, 40 trace depends on it.
    m_radio->setMemoryWord(0, 0);
    // The meter is built over the radio, and listen() opens the TCP port that makeWindow() writes
    // into the instrument address.
    m_meter = std::make_unique<SimulatedMeter>(*m_radio);
    QVERIFY(m_meter->listen());
    // The default reading is 2 × (value − 40), a line that crosses the target 0 at exactly 40:
    // value 0 reads -80 and value 75 reads 70.
    m_meter->setResponse([](int, qint32 v) { return 2.0 * (v - 40); });
#endif
}

void TstAlign::cleanup()
{
    verifyAllAnswered();
    closeModals();
#ifdef RQ73_WITH_RADIO
    // The meter goes before the radio: it was built over *m_radio in init() and must not outlive
    // it.
    m_meter.reset();
    m_radio.reset();
#endif
}

#ifdef RQ73_WITH_RADIO
// Builds an Auto Align window ready to start: its radio comes from the factory below, its
// instrument address points at the simulated meter and its procedure is FreqProcedure.
std::unique_ptr<FormAutoAlign> TstAlign::makeWindow()
{
    // The factory makes a new LinkAlignRadio on each call, and every one shares m_image and
    // SimCom; that sharing is why the tests find the run's values in m_image.
    auto window = std::make_unique<FormAutoAlign>([this]() -> std::unique_ptr<AlignRadio> {
        return std::make_unique<LinkAlignRadio>(m_image, SimCom);
    });
    // The address uses the loopback host and the port the meter got from listen() in init(), so no
    // fixed port number is assumed.
    window->findChild<QLineEdit *>(QStringLiteral("TextInstrument"))
        ->setText(QStringLiteral("tcp:127.0.0.1:%1").arg(m_meter->port()));
    window->findChild<QLineEdit *>(QStringLiteral("TextProcedure"))
        ->setText(writeProcedure(FreqProcedure));
    // Shown, so the tests that grab a picture or measure the table's viewport see real geometry.
    window->show();
    return window;
}

QList<QByteArray> TstAlign::liveFrames()
{
    // Frames can still sit unread in the radio's input when a run ends; taking them first makes
    // the returned list complete before it is compared.
    m_radio->takeWaitingInput();
    QList<QByteArray> frames;
    for (const SimulatedRadio::LiveFrame &f : m_radio->liveFrames())
        frames.append(f.frame);
    return frames;
}

// Writes the procedure to one fixed file in the temporary folder and returns its path. Each call
// overwrites the previous content, so the last call decides what the window reads.
QString TstAlign::writeProcedure(const QByteArray &content)
{
    const QString file = m_dir.filePath(QStringLiteral("procedure.json"));
    QFile f(file);
    // A failed open or short write only logs a warning; the path is returned either way.
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
        qWarning("cannot write the procedure");
    return file;
}

// ---- the instrument's side ----

#endif

// Each row pairs an instrument reply line with the number parseNumber() should take from it, or an
// empty optional when the line must be refused.
void TstAlign::replyNumbers_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<std::optional<double>>("value");
    QTest::newRow("whole") << QByteArray("5") << std::optional<double>(5.0);
    QTest::newRow("decimal") << QByteArray("4.98") << std::optional<double>(4.98);
    QTest::newRow("scientific") << QByteArray("+4.98000E+00") << std::optional<double>(4.98);
    // Signed scientific notation followed by a space and a unit: -1.25E+01 gives -12.5, and the
    // unit does not stop the parse.
    QTest::newRow("negative with unit")
        << QByteArray("-1.25E+01 Hz") << std::optional<double>(-12.5);
    QTest::newRow("unit without space") << QByteArray("5.0W") << std::optional<double>(5.0);
    // A leading decimal point and blanks on both sides still give 0.5.
    QTest::newRow("leading point") << QByteArray(" .5 ") << std::optional<double>(0.5);
    // From here on every row is refused: an empty line, error text, two comma-separated values,
    // the value the row names as not a number, and a line holding a control byte.
    QTest::newRow("empty") << QByteArray("") << std::optional<double>();
    QTest::newRow("error text") << QByteArray("ERR -113") << std::optional<double>();
    QTest::newRow("two values") << QByteArray("1.0,2.0") << std::optional<double>();
    QTest::newRow("not a number") << QByteArray("9.91E37") << std::optional<double>();
    QTest::newRow("control bytes") << QByteArray("5\x01") << std::optional<double>();
}

void TstAlign::replyNumbers()
{
    QFETCH(QByteArray, line);
    QFETCH(std::optional<double>, value);
    // Comparing two optionals checks presence as well as value, so a row expecting nothing fails
    // if any number comes back.
    QCOMPARE(Instrument::parseNumber(line), value);
}

void TstAlign::addresses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("tcp");
    // One row format serves both transports: for tcp these two columns are host and port, for
    // serial they are device and baud.
    QTest::addColumn<QString>("where"); // host or device
    QTest::addColumn<int>("number");    // port or baud

    QTest::newRow("tcp") << "tcp:192.168.1.20:5025" << true << true << "192.168.1.20" << 5025;
    QTest::newRow("tcp name") << "tcp:meter.lab:5025" << true << true << "meter.lab" << 5025;
    // An IPv6 host is written in brackets, and it comes back without them.
    QTest::newRow("tcp IPv6") << "tcp:[::1]:5025" << true << true << "::1" << 5025;
    // The VISA socket form gives host and port in both upper and lower case; the INSTR form in the
    // next rows names no port and is refused.
    QTest::newRow("VISA socket") << "TCPIP0::192.168.1.20::5025::SOCKET" << true << true
                                 << "192.168.1.20" << 5025;
    QTest::newRow("VISA socket, lower case")
        << "tcpip::meter.lab::5025::socket" << true << true << "meter.lab" << 5025;
    QTest::newRow("VISA instrument")
        << "TCPIP0::192.168.1.20::inst0::INSTR" << false << true << "" << 0;
    // A serial address without a speed gets 9600; with a speed, that speed is used.
    QTest::newRow("serial, default speed")
        << "serial:/dev/ttyUSB3" << true << false << "/dev/ttyUSB3" << 9600;
    QTest::newRow("serial with speed")
        << "serial:/dev/ttyUSB3:19200" << true << false << "/dev/ttyUSB3" << 19200;
    QTest::newRow("tcp without port") << "tcp:192.168.1.20" << false << true << "" << 0;
    // 70000 is refused because TCP port numbers end at 65535.
    QTest::newRow("port too high") << "tcp:host:70000" << false << true << "" << 0;
    QTest::newRow("serial, bad speed") << "serial:COM3:fast" << false << false << "" << 0;
    QTest::newRow("no transport") << "192.168.1.20:5025" << false << true << "" << 0;
}

void TstAlign::addresses()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(bool, tcp);
    QFETCH(QString, where);
    QFETCH(int, number);
    QString error;
    const std::optional<Instrument::Address> a = Instrument::parseAddress(text, &error);
    QCOMPARE(a.has_value(), valid);
    if (!valid) {
        // A refused address must repeat the very text it was given, so the user sees which input
        // was wrong.
        QVERIFY(error.contains(text));
        return;
    }
    QCOMPARE(a->transport == Instrument::Address::Transport::Tcp, tcp);
    // The ternaries pick the fields to compare by transport, so one row layout checks both kinds
    // of address.
    QCOMPARE(tcp ? a->host : a->device, where);
    QCOMPARE(tcp ? a->port : a->baud, number);
}

#ifdef RQ73_WITH_RADIO
// Three answers to one query: a reading, bytes that are no number, and no reply at all. Each row
// names the fault it must raise.
void TstAlign::serialInstrument_data()
{
    QTest::addColumn<QByteArray>("reply"); // empty: no reply at all
    QTest::addColumn<std::optional<double>>("value");
    QTest::addColumn<Instrument::Fault>("fault");
    QTest::newRow("reading with unit and CR LF")
        << QByteArray("+4.98000E+00 V\r\n") << std::optional<double>(4.98)
        << Instrument::Fault::None;
    QTest::newRow("garbage") << QByteArray("\x01\x02\n") << std::optional<double>()
                             << Instrument::Fault::NotANumber;
    QTest::newRow("silence") << QByteArray() << std::optional<double>()
                             << Instrument::Fault::NoReply;
}

// An instrument on a serial port: the far end of a pseudo-terminal answers each query.
void TstAlign::serialInstrument()
{
    QFETCH(QByteArray, reply);
    QFETCH(std::optional<double>, value);
    QFETCH(Instrument::Fault, fault);

    // A pseudo-terminal stands in for the serial line: the instrument opens the slave side, named
    // by ptsname, and the test reads and writes the master side.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    QVERIFY(master >= 0);
    // grantpt and unlockpt must both succeed before the slave side can be opened.
    QVERIFY(::grantpt(master) == 0 && ::unlockpt(master) == 0);
    const QString device = QString::fromLocal8Bit(::ptsname(master));
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    QByteArray received;
    // The notifier fires whenever the master side has bytes, so the answers come from the same
    // event loop the instrument runs on.
    QSocketNotifier notifier(master, QSocketNotifier::Read);
    connect(&notifier, &QSocketNotifier::activated, this, [&] {
        char buffer[256];
        // The master was set non-blocking just above, so a read after a spurious notification
        // returns at once instead of stalling the event loop.
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0)
            return;
        received.append(buffer, n);
        // A reply is written whenever the collected bytes end with a newline. The silent row has
        // an empty reply and never writes, so the instrument must run into its time-out.
        if (received.endsWith('\n') && !reply.isEmpty())
            QVERIFY(::write(master, reply.constData(), size_t(reply.size())) == reply.size());
    });

    // The pseudo-terminal's path goes into a serial address at 19200 baud, so the parser's serial
    // form with a speed is exercised on a real device.
    const std::optional<Instrument::Address> address
        = Instrument::parseAddress(QStringLiteral("serial:%1:19200").arg(device));
    QVERIFY(address);
    const std::unique_ptr<Instrument> instrument = Instrument::create(*address);
    // Room for a busy machine to answer; only the silent row waits for it.
    instrument->setReplyTimeoutMs(1000);
    // Nothing is sent until the opened signal has been seen.
    QSignalSpy opened(instrument.get(), &Instrument::opened);
    instrument->open();
    QVERIFY(opened.wait(RunLimitMs));
    // Only one replied signal is awaited, for the query; the command sent before it must produce
    // none that the test reads.
    QSignalSpy replied(instrument.get(), &Instrument::replied);
    instrument->send(QStringLiteral("CONF:VOLT"));
    instrument->query(QStringLiteral("MEAS:VOLT?"));
    QVERIFY(replied.wait(RunLimitMs));
    const auto reading = replied.first().first().value<Instrument::Reading>();
    QCOMPARE(reading.value, value);
    QCOMPARE(reading.fault, fault);
    // Both lines reach the far end in order, each ended by a bare newline, whatever the reply row
    // was.
    QCOMPARE(received, QByteArray("CONF:VOLT\nMEAS:VOLT?\n"));
    instrument->close();
    ::close(master);
}

#endif

// ---- the search, without any port ----

void TstAlign::searchDecisions_data()
{
    // The columns are the range's start and try limit, the earlier tries as parallel lists of
    // values and readings, and the expected decision: stop, or the next value.
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("maxTries");
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<QList<double>>("readings");
    QTest::addColumn<bool>("stop");
    QTest::addColumn<int>("next");

    // freq-adjust: range -300..300, target 0, limits -5..5.
    QTest::newRow("first try: where the radio is")
        << 12 << 12 << QList<int>{} << QList<double>{} << false << 12;
    // 900 lies beyond the range's high of 300, so the first try becomes 300.
    QTest::newRow("a start outside the range is clamped")
        << 900 << 12 << QList<int>{} << QList<double>{} << false << 300;
    QTest::newRow("within the limits at once")
        << 12 << 12 << QList<int>{12} << QList<double>{4.0} << true << 0;
    // A single try gives no slope. Both probe rows land 75 away from it: up from -10 to 65 when
    // the reading is below target, down from 250 to 175 when above.
    QTest::newRow("probe towards the middle, from below")
        << -10 << 12 << QList<int>{-10} << QList<double>{-80.0} << false << 65;
    QTest::newRow("probe towards the middle, from above")
        << 250 << 12 << QList<int>{250} << QList<double>{80.0} << false << 175;
    // Two tries give a line. From (0, -81) to (75, 70) the reading crosses 0 at 81 × 75 / 151 ≈
    // 40.2, which rounds to 40.
    QTest::newRow("the line's crossing, rounded")
        << 0 << 12 << QList<int>{0, 75} << QList<double>{-81.0, 70.0} << false << 40;
    // Readings 100 and 107.5 rise 0.1 per unit of value, so the line reaches 0 at -1000, which is
    // clamped to the range's low of -300.
    QTest::newRow("clamped to the range")
        << 0 << 12 << QList<int>{0, 75} << QList<double>{100.0, 107.5} << false << -300;
    // From (0, -80) and (75, 70) the crossing is 40. That value was already tried, so the search
    // stops rather than repeat it.
    QTest::newRow("prediction already tried")
        << 0 << 12 << QList<int>{0, 75, 40} << QList<double>{-80.0, 70.0, 0.0} << true << 0;
    // Equal readings give a flat line with no crossing, so there is nothing to predict and the
    // search stops.
    QTest::newRow("flat") << 0 << 12 << QList<int>{0, 75} << QList<double>{12.0, 12.0} << true << 0;
    // The last reading, -4, is within -5 to 5, yet the line still predicts 40, which has not been
    // tried, so the search goes on to 40.
    QTest::newRow("within, but a nearer value predicted")
        << 0 << 12 << QList<int>{0, 75, 38} << QList<double>{-80.0, 70.0, -4.0} << false << 40;
    // maxTries 2 with two tries already made stops the search, whatever the readings would
    // predict.
    QTest::newRow("out of tries") << 0 << 2 << QList<int>{0, 75} << QList<double>{-80.0, 70.0}
                                  << true << 0;
}

void TstAlign::searchDecisions()
{
    QFETCH(int, start);
    QFETCH(int, maxTries);
    QFETCH(QList<int>, values);
    QFETCH(QList<double>, readings);
    QFETCH(bool, stop);
    QFETCH(int, next);

    // Only start and maxTries vary between rows; range, target and limits stay those of
    // freq-adjust.
    AlignSearch::Range range;
    range.low = -300;
    range.high = 300;
    range.start = start;
    range.target = 0;
    range.limitLow = -5;
    range.limitHigh = 5;
    range.maxTries = maxTries;
    // Values and readings are paired into tries in order, so the last element of each list is the
    // latest try.
    QList<AlignSearch::Try> tries;
    for (int i = 0; i < values.size(); ++i)
        tries.append({values.at(i), readings.at(i)});
    // next() takes only the range and the tries, which lets every decision be checked with no port
    // or instrument.
    const AlignSearch::Decision d = AlignSearch::next(range, tries);
    QCOMPARE(d.stop, stop);
    // When the search stops, the next value is not compared.
    if (!stop)
        QCOMPARE(d.next, next);
}

// ---- the window ----

#ifdef RQ73_WITH_RADIO
void TstAlign::windowRunsAProcedure()
{
    const std::unique_ptr<FormAutoAlign> window = makeWindow();
    // Measured while the run goes on: no one else can open the radio's port then.
    QList<PortOpenError> othersDuringRun;
    // This response also tries to open the radio's port on each measurement, that is once per try,
    // while the run holds the port. It records each attempt's error and returns the same reading
    // as before.
    m_meter->setResponse([&](int, qint32 v) {
        SerialPort other;
        othersDuringRun << openSerialPort(other, SimCom).error;
        return 2.0 * (v - 40);
    });
    QSignalSpy finished(window.get(), &FormAutoAlign::runFinished);
    auto *save = window->findChild<QPushButton *>(QStringLiteral("CommandSaveReport"));
    // Nothing can be saved before a run has finished.
    QVERIFY(!save->isEnabled());
    window->findChild<QPushButton *>(QStringLiteral("CommandStart"))->click();
    QVERIFY(finished.wait(RunLimitMs));
    // runFinished carries the run's outcome as its first argument.
    QCOMPARE(finished.first().first().value<AlignRunResult::Outcome>(),
             AlignRunResult::Outcome::Passed);

    auto *table = window->findChild<QTableWidget *>(QStringLiteral("TableSteps"));
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("Frequency Adjust"));
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("0 (-5 .. 5) Hz"));
    QCOMPARE(table->item(0, 2)->text(), QStringLiteral("2 s a try"));
    QCOMPARE(table->item(0, 3)->text(), QStringLiteral("3"));
    // These columns follow the trace noted at FreqProcedure: three tries, the value moving from 0
    // to 40, and a last reading of 0 Hz, since 2 × (40 − 40) is 0.
    QCOMPARE(table->item(0, 4)->text(), QStringLiteral("0 -> 40"));
    QCOMPARE(table->item(0, 5)->text(), QStringLiteral("0 Hz"));
    QCOMPARE(table->item(0, 6)->text(), QStringLiteral("passed"));

    // Every value went through the image, and the tune data were written.
    QCOMPARE(m_image.ReadImageWord(0), 40);
    // Both the image and the radio's memory hold 40, so the kept value was written into the radio
    // and not only sent live.
    QCOMPARE(m_radio->memoryWord(0), 40);
    // The value kept goes out last with a frame that does not key.
    QCOMPARE(m_radio->liveFrames().last().frame, hex("54554E45 02 0000 01 28000000"));
    // The run held the port from the read to its last frame, and lets it go at its end.
    QCOMPARE(othersDuringRun, QList<PortOpenError>(3, PortOpenError::InUse));
    // The port may be released only after runFinished, so the open is retried until it succeeds.
    SerialPort other;
    QVERIFY(waitUntil([&] { return openSerialPort(other, SimCom).ok(); }, RunLimitMs));
    other.close();

    // Once the run is over, its report can be saved.
    QVERIFY(save->isEnabled());
    // RQ73_SHOT_DIR=folder keeps a picture of the window for a look by eye.
    if (const QString shots = qEnvironmentVariable("RQ73_SHOT_DIR"); !shots.isEmpty())
        window->grab().save(QDir(shots).filePath(QStringLiteral("autoalign-en.png")));
    // The report is saved under a .json name and read back as JSON, while the Chinese test saves
    // an .html name and reads HTML; the name given selects the format.
    const QString report = m_dir.filePath(QStringLiteral("window.json"));
    QVERIFY(window->saveReportTo(report));
    QFile file(report);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    QCOMPARE(root[QStringLiteral("result")].toString(), QStringLiteral("passed"));
    // written is true here: the run put its value into the radio, as memory word 0 showed above.
    QCOMPARE(root[QStringLiteral("written")].toBool(), true);
    // Who measured: what the instrument answered to *IDN?.
    QCOMPARE(root[QStringLiteral("instrument_idn")].toString(),
             QStringLiteral("Norvane,SimMeter,0,1.0"));
}

void TstAlign::programRunGoesThroughTheSession()
{
    // The whole program: Program > Auto Align... on the session's live link.
    TestProgram fixture(SimCom);
    MDIFormMain &program = *fixture.window;
    // The same per-try port check as in windowRunsAProcedure, here with the program's session
    // holding the link.
    QList<PortOpenError> othersDuringRun;
    m_meter->setResponse([&](int, qint32 v) {
        SerialPort other;
        othersDuringRun << openSerialPort(other, SimCom).error;
        return 2.0 * (v - 40);
    });
    // The menu action creates the window inside the main window, so it is looked up among the
    // program's children rather than built by makeWindow().
    program.findChild<QAction *>(QStringLiteral("MenuAutoAlign"))->trigger();
    auto *window = program.findChild<FormAutoAlign *>();
    QVERIFY(window);
    window->findChild<QLineEdit *>(QStringLiteral("TextInstrument"))
        ->setText(QStringLiteral("tcp:127.0.0.1:%1").arg(m_meter->port()));
    window->findChild<QLineEdit *>(QStringLiteral("TextProcedure"))
        ->setText(writeProcedure(FreqProcedure));
    QSignalSpy finished(window, &FormAutoAlign::runFinished);
    window->findChild<QPushButton *>(QStringLiteral("CommandStart"))->click();
    QVERIFY(finished.wait(RunLimitMs));
    QCOMPARE(finished.first().first().value<AlignRunResult::Outcome>(),
             AlignRunResult::Outcome::Passed);

    // The run ends the transmission it keyed: the last frame is the value again, unkeyed.
    QVERIFY(waitUntil([&] { return !program.session().liveLinkBusy(); }, RunLimitMs));
    m_radio->takeWaitingInput();
    QCOMPARE(m_radio->liveFrames().last().frame, hex("54554E45 02 0000 01 28000000"));
    QCOMPARE(program.session().keyedWord(), -1);
    // No other program could talk to the radio during the run; after it the port is free.
    QCOMPARE(othersDuringRun, QList<PortOpenError>(3, PortOpenError::InUse));
    // After the run another opener must get the port, retried until the session lets it go.
    SerialPort other;
    QVERIFY(waitUntil([&] { return openSerialPort(other, SimCom).ok(); }, RunLimitMs));
    other.close();

    // The tune data window followed the value, it is marked, and the run is one undo step.
    TuneValueRow *row = program.formTune()->row(QStringLiteral("freq-adjust"));
    // The tune window's row for freq-adjust shows the run's value and is marked as changed.
    QCOMPARE(row->text()->text(), QStringLiteral("40"));
    QVERIFY(row->isMarkedChanged());
    // The whole run, with all its tries, counts as a single undo step.
    QCOMPARE(program.session().undoStack()->count(), 1);
    QCOMPARE(m_radio->memoryWord(0), 40);
    // Undoing puts the session's word 0 back to 0, and the row's text follows it.
    program.session().undoStack()->undo();
    QCOMPARE(program.session().word(0), 0);
    QCOMPARE(row->text()->text(), QStringLiteral("0"));
    // The fixture is not torn down while the live link is still busy after the undo.
    QVERIFY(waitUntil([&] { return !program.session().liveLinkBusy(); }, RunLimitMs));
}

void TstAlign::stopPutsBackWhatItChanged()
{
    const std::unique_ptr<FormAutoAlign> window = makeWindow();
    QSignalSpy finished(window.get(), &FormAutoAlign::runFinished);
    auto *stop = window->findChild<QPushButton *>(QStringLiteral("CommandStop"));
    // The second try is on the line: the technician stops.
    connect(m_radio.get(), &SimulatedRadio::liveFrameReceived, stop, [stop](int index) {
        // Index 1 is the second live frame, the probe at 75; clicking Stop there ends the run in
        // the middle of a try.
        if (index == 1)
            stop->click();
    });
    window->findChild<QPushButton *>(QStringLiteral("CommandStart"))->click();
    QVERIFY(finished.wait(RunLimitMs));
    QCOMPARE(finished.first().first().value<AlignRunResult::Outcome>(),
             AlignRunResult::Outcome::Stopped);
    // The value went back to what the radio held before the run, with a frame that does not
    // key; several settle times later nothing more has gone out and nothing was written.
    QTest::qWait(100);
    // Exactly three frames: the two tries and one restoring frame. The 100 ms wait above gives any
    // stray frame time to show up.
    QCOMPARE(liveFrames(), QList<QByteArray>({hex("54554E45 22 0000 01 00000000"),
                                              hex("54554E45 22 0000 01 4B000000"),
                                              hex("54554E45 02 0000 01 00000000")}));
    QCOMPARE(m_image.ReadImageWord(0), 0);
    QCOMPARE(window->lastResult()->restored, true);
    QCOMPARE(m_radio->requests().size(), 12);
    auto *table = window->findChild<QTableWidget *>(QStringLiteral("TableSteps"));
    QVERIFY2(table->item(0, 6)->text().startsWith(QStringLiteral("stopped")),
             qPrintable(table->item(0, 6)->text()));
    QVERIFY(window->findChild<QPushButton *>(QStringLiteral("CommandStart"))->isEnabled());
    // After a stop, Start can be used again and Stop cannot.
    QVERIFY(!stop->isEnabled());
}

void TstAlign::closingTheWindowPutsBackWhatItChanged()
{
    TestProgram fixture(SimCom);
    MDIFormMain &program = *fixture.window;
    program.findChild<QAction *>(QStringLiteral("MenuAutoAlign"))->trigger();
    auto *window = program.findChild<FormAutoAlign *>();
    window->findChild<QLineEdit *>(QStringLiteral("TextInstrument"))
        ->setText(QStringLiteral("tcp:127.0.0.1:%1").arg(m_meter->port()));
    window->findChild<QLineEdit *>(QStringLiteral("TextProcedure"))
        ->setText(writeProcedure(FreqProcedure));
    // The technician closes the window while the second try keys the transmitter.
    QPointer<QMdiSubWindow> sub = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    // The window lives in an MDI subwindow. Closing it while a try is on the line must put the
    // value back, just as Stop does.
    QVERIFY(sub);
    // The QPointer lets this lambda, and the wait below, see that the subwindow was deleted.
    connect(m_radio.get(), &SimulatedRadio::liveFrameReceived, sub, [sub](int index) {
        if (index == 1)
            sub->close();
    });
    window->findChild<QPushButton *>(QStringLiteral("CommandStart"))->click();
    // The closed subwindow is deleted, which clears the QPointer.
    TRY_VERIFY_WITH_TIMEOUT(!sub, RunLimitMs);
    QVERIFY(waitUntil([&] { return !program.session().liveLinkBusy(); }, RunLimitMs));
    // The frames match those of a Stop: closing takes the same path back to the radio's old value.
    QCOMPARE(liveFrames(), QList<QByteArray>({hex("54554E45 22 0000 01 00000000"),
                                              hex("54554E45 22 0000 01 4B000000"),
                                              hex("54554E45 02 0000 01 00000000")}));
    QCOMPARE(program.session().word(0), 0);
    QCOMPARE(program.session().keyedWord(), -1);
}

// Each row gives one bad input and the text its message box must contain; all other inputs stay
// those of a good run.
void TstAlign::badInputIsExplained_data()
{
    // An empty instrument column keeps makeWindow()'s address of the simulated meter.
    QTest::addColumn<QString>("instrument"); // empty: the simulated one
    QTest::addColumn<QByteArray>("procedure");
    QTest::addColumn<QString>("message");
    // An empty station column leaves the station file field as it is.
    QTest::addColumn<QByteArray>("station"); // the station file; empty: none
    QTest::addColumn<QString>("temperature");
    QTest::newRow("no address") << "x" << FreqProcedure << "is not an instrument address"
                                << QByteArray() << "";
    QTest::newRow("bad procedure")
        << "" << QByteArray(R"({"name": "P"})") << "\"steps\" must be a list of at least one step."
        << QByteArray() << "";
    QTest::newRow("misspelt value")
        << "" << QByteArray(R"({"name": "P", "steps": [{"value": "usb.mid.hihg.power", "tx": 2,
                              "measure": "M?", "target": 0, "low": -1, "high": 1}]})")
        << "Did you mean \"usb.mid.high.power\"?" << QByteArray() << "";
    // Port 1 on loopback: nothing listens there, so the connection fails.
    QTest::newRow("nothing listens")
        << "tcp:127.0.0.1:1" << FreqProcedure << "The instrument cannot be reached."
        << QByteArray() << "";
    QTest::newRow("not a station file")
        << "" << FreqProcedure << "This is not a station file (JSON with \"instruments\")."
        << QByteArray("[1, 2]") << "";
    // "warm" is no number, so the temperature is refused.
    QTest::newRow("no temperature") << "" << FreqProcedure
                                    << "The temperature must be the room's temperature in "
                                       "degrees Celsius, for example 23.5."
                                    << QByteArray() << "warm";
}

// The window's station file is the command line's: an instrument whose calibration ran out is
// not used, and nothing reaches the radio. A temperature with a decimal comma is taken.
void TstAlign::expiredCalibrationSendsNothing()
{
    // The window keeps the station file for the next run; the next test starts without it.
    const auto forget = qScopeGuard([] {
        SettingsStore::openSettings().remove(QStringLiteral("AutoAlign/StationFile"));
    });
    const std::unique_ptr<FormAutoAlign> window = makeWindow();
    const QString file = m_dir.filePath(QStringLiteral("station.json"));
    // The station file names the meter with a calibration due date that has passed, which ends the
    // run before the radio is touched.
    QVERIFY(TestData::writeBytes(file, R"({"instruments": [{"idn": "Norvane,SimMeter",
                                                           "calibration_due": "2020-01-31"}]})"));
    window->findChild<QLineEdit *>(QStringLiteral("TextStationFile"))->setText(file);
    // "21,5" uses a decimal comma, and the record must still hold 21.5.
    window->findChild<QLineEdit *>(QStringLiteral("TextTemperature"))
        ->setText(QStringLiteral("21,5"));
    QSignalSpy finished(window.get(), &FormAutoAlign::runFinished);
    window->findChild<QPushButton *>(QStringLiteral("CommandStart"))->click();
    QVERIFY(finished.wait(RunLimitMs));
    QCOMPARE(finished.first().first().value<AlignRunResult::Outcome>(),
             AlignRunResult::Outcome::InstrumentFault);
    const QString status = window->findChild<QLabel *>(QStringLiteral("LabelStatus"))->text();
    QVERIFY2(status.contains(QStringLiteral("The instrument's calibration ran out on 2020-01-31; "
                                            "nothing was sent to the radio.")),
             qPrintable(status));
    QCOMPARE(window->lastResult()->temperatureC, std::optional<double>(21.5));
    // No live frame and no read or write request: the calibration check comes before any traffic
    // with the radio.
    QVERIFY(liveFrames().isEmpty());
    QVERIFY(m_radio->requests().isEmpty());
}

void TstAlign::badInputIsExplained()
{
    QFETCH(QString, instrument);
    QFETCH(QByteArray, procedure);
    QFETCH(QString, message);
    QFETCH(QByteArray, station);
    QFETCH(QString, temperature);
    const std::unique_ptr<FormAutoAlign> window = makeWindow();
    if (!instrument.isEmpty())
        window->findChild<QLineEdit *>(QStringLiteral("TextInstrument"))->setText(instrument);
    if (!station.isEmpty()) {
        const QString file = m_dir.filePath(QStringLiteral("station.json"));
        QVERIFY(TestData::writeBytes(file, station));
        window->findChild<QLineEdit *>(QStringLiteral("TextStationFile"))->setText(file);
    }
    // Set in every row, so an empty string also replaces whatever value was remembered.
    window->findChild<QLineEdit *>(QStringLiteral("TextTemperature"))->setText(temperature);
    // The returned path is not used: makeWindow() already pointed the window at the same fixed
    // file, which now holds this row's content.
    writeProcedure(procedure);
    QString shown;
    // The handler records the box's text and informative text together, since the message can sit
    // in either part, then closes the box so the window can go on.
    whenModal([&shown](QWidget *dialog) {
        auto *box = qobject_cast<QMessageBox *>(dialog);
        shown = box ? box->text() + box->informativeText() : QString();
        dialog->close();
    });
    window->findChild<QPushButton *>(QStringLiteral("CommandStart"))->click();
    // Waits until a box has appeared and been handled.
    TRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), RunLimitMs);
    QVERIFY2(shown.contains(message), qPrintable(shown));
    // Start becomes usable again once the window has given up the run without reaching the radio.
    TRY_VERIFY(window->findChild<QPushButton *>(QStringLiteral("CommandStart"))->isEnabled());
    // Neither a live frame nor a request reached the radio for any bad input.
    QVERIFY(m_radio->liveFrames().isEmpty());
    QVERIFY(m_radio->requests().isEmpty());
}

void TstAlign::windowSpeaksChinese()
{
    Translations translations;
    // The translation is applied before the window is built. apply(true) at the end sets it back
    // for the tests that follow.
    QVERIFY(translations.apply(false));
    const std::unique_ptr<FormAutoAlign> window = makeWindow();
    QCOMPARE(window->windowTitle(), QStringLiteral("自动校准"));
    QCOMPARE(window->findChild<QPushButton *>(QStringLiteral("CommandStart"))->accessibleName(),
             QStringLiteral("开始"));
    // Every control says what it is, and every label leads to its box.
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // Only line edits, buttons, check boxes and the table are checked; each must carry an
        // accessible name, which screen readers announce.
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QPushButton *>(w)
            || qobject_cast<QCheckBox *>(w) || qobject_cast<QTableWidget *>(w))
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
    }
    // A label's buddy receives keyboard focus through the label's mnemonic, so each label must
    // lead to the field it names.
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("LabelInstrument"))->buddy(),
             window->findChild<QLineEdit *>(QStringLiteral("TextInstrument")));
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("LabelProcedure"))->buddy(),
             window->findChild<QLineEdit *>(QStringLiteral("TextProcedure")));
    for (const char *name : {"Dut", "Operator", "Station"})
        QCOMPARE(window->findChild<QLabel *>(QStringLiteral("Label%1").arg(QLatin1String(name)))
                     ->buddy(),
                 window->findChild<QLineEdit *>(QStringLiteral("Text%1").arg(QLatin1String(name))));

    // The run and its report speak Chinese too.
    QSignalSpy finished(window.get(), &FormAutoAlign::runFinished);
    window->findChild<QPushButton *>(QStringLiteral("CommandStart"))->click();
    QVERIFY(finished.wait(RunLimitMs));
    auto *table = window->findChild<QTableWidget *>(QStringLiteral("TableSteps"));
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("频率校准"));
    QCOMPARE(table->item(0, 6)->text(), QStringLiteral("合格"));
    // Every column in view at the window's own size.
    QVERIFY(table->horizontalHeader()->length() <= table->viewport()->width());
    // RQ73_SHOT_DIR=folder keeps a picture of the window for a look by eye.
    if (const QString shots = qEnvironmentVariable("RQ73_SHOT_DIR"); !shots.isEmpty())
        window->grab().save(QDir(shots).filePath(QStringLiteral("autoalign-zh.png")));
    const QString report = m_dir.filePath(QStringLiteral("chinese.html"));
    QVERIFY(window->saveReportTo(report));
    QFile file(report);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    // The HTML report uses the translated step heading, including the page break that starts each
    // step's page.
    QVERIFY(html.contains(
        QStringLiteral("<h2 style=\"page-break-before:always\">步骤 1: freq-adjust</h2>")));
    QVERIFY(html.contains(QStringLiteral("所有步骤均合格")));
    translations.apply(true);
}

void TstAlign::windowIsReadyToRun()
{
    // A fresh profile with the program's procedures installed.
    SettingsStore::openSettings().remove(QStringLiteral("AutoAlign"));
    // Shipped procedures are looked for under the generic data location; the example is copied
    // there as an installed copy would be.
    const QString shipped
        = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
              .filePath(QStringLiteral("rq73tune/procedures"));
    QVERIFY(QDir().mkpath(shipped));
    const QString example = QDir(shipped).filePath(QStringLiteral("tx-alignment.json"));
    // A leftover copy is removed first because QFile::copy does not overwrite an existing file.
    QFile::remove(example);
    QVERIFY(QFile::copy(QStringLiteral(RQ73_EXAMPLE_PROCEDURE), example));
    // The guard removes the folder on every exit, including a failed check.
    auto cleanupShipped = qScopeGuard([&] { QDir(shipped).removeRecursively(); });
    // canonicalPath resolves links, so both sides name the same folder in the same form.
    QCOMPARE(FormAutoAlign::shippedProceduresFolder(), QDir(shipped).canonicalPath());

    {
        // A factory returning nullptr: this window is only inspected and never started.
        FormAutoAlign fresh([]() -> std::unique_ptr<AlignRadio> { return nullptr; });
        QVERIFY(fresh.findChild<QLineEdit *>(QStringLiteral("TextInstrument"))->text().isEmpty());
        // With no remembered procedure, the window proposes the shipped example; both paths are
        // made canonical before they are compared.
        QCOMPARE(QFileInfo(fresh.findChild<QLineEdit *>(QStringLiteral("TextProcedure"))->text())
                     .canonicalFilePath(),
                 QFileInfo(example).canonicalFilePath());
        // Before Start: the steps, what keys the transmitter and for how long.
        auto *table = fresh.findChild<QTableWidget *>(QStringLiteral("TableSteps"));
        QCOMPARE(table->rowCount(), 3);
        const QStringList captions{"Frequency Adjust", "FM High Band High Power",
                                   "FM High Band High Power Tx Deviation"};
        const QStringList names{"freq-adjust", "fm.high.high.power", "fm.high.high.deviation"};
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(table->item(row, 0)->text(), captions.at(row));
            QCOMPARE(table->item(row, 0)->toolTip(), names.at(row));
            QCOMPARE(table->item(row, 2)->text(), QStringLiteral("3 s a try"));
        }
        QCOMPARE(fresh.findChild<QLabel *>(QStringLiteral("LabelPlan"))->text(),
                 QStringLiteral("Transmitter alignment, steps: 3. Steps that key the "
                                "transmitter: 3, at most 108 s in all."));
        // At its own size every column is in view, and the window fits a 1024 x 768 screen's
        // work area.
        fresh.resize(fresh.sizeHint().boundedTo(QSize(850, 620)));
        fresh.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fresh));
        QVERIFY(table->horizontalHeader()->length() <= table->viewport()->width());

        // A file that is no procedure says so at once, without a message box.
        fresh.findChild<QLineEdit *>(QStringLiteral("TextProcedure"))
            ->setText(m_dir.filePath(QStringLiteral("missing.json")));
        // A path to a missing file empties the table and shows the reason in LabelPlan at once.
        QCOMPARE(table->rowCount(), 0);
        QCOMPARE(fresh.findChild<QLabel *>(QStringLiteral("LabelPlan"))->text(),
                 QStringLiteral("The procedure cannot be used: The file does not exist."));
    }

    // A run remembers its instrument and procedure for the next window.
    QString procedure;
    QString instrument;
    {
        const std::unique_ptr<FormAutoAlign> window = makeWindow();
        // The radio name feeds the proposed report file name, with the space turned into a hyphen:
        // "radio 7" gives "radio-7".
        window->setRadioName([] { return QStringLiteral("radio 7"); });
        procedure = window->findChild<QLineEdit *>(QStringLiteral("TextProcedure"))->text();
        instrument = window->findChild<QLineEdit *>(QStringLiteral("TextInstrument"))->text();
        QSignalSpy finished(window.get(), &FormAutoAlign::runFinished);
        window->findChild<QPushButton *>(QStringLiteral("CommandStart"))->click();
        QVERIFY(finished.wait(RunLimitMs));
        // The report is proposed under the radio's name and the run's start.
        const QString stamp
            = window->lastResult()->started.toString(QStringLiteral("yyyy-MM-dd-HHmm"));
        // The stamp comes from the run's own start time, so the expected name matches however long
        // the run took.
        QCOMPARE(QFileInfo(window->proposedReportPath()).fileName(),
                 QStringLiteral("align-radio-7-%1.pdf").arg(stamp));
        // A radio ID typed in the window names it rather than the data file.
        window->findChild<QLineEdit *>(QStringLiteral("TextDut"))->setText(QStringLiteral("SN 12"));
        // A typed "SN 12" replaces the radio name, giving align-SN-12- with the same stamp.
        QCOMPARE(QFileInfo(window->proposedReportPath()).fileName(),
                 QStringLiteral("align-SN-12-%1.pdf").arg(stamp));
    }
    // A new window shows what the finished run remembered: the same instrument address, and the
    // procedure path in native separators.
    FormAutoAlign next([]() -> std::unique_ptr<AlignRadio> { return nullptr; });
    QCOMPARE(next.findChild<QLineEdit *>(QStringLiteral("TextInstrument"))->text(), instrument);
    QCOMPARE(next.findChild<QLineEdit *>(QStringLiteral("TextProcedure"))->text(),
             QDir::toNativeSeparators(procedure));
}

#endif

QTEST_MAIN(TstAlign)

namespace {

// A run with a step of every outcome, for the reports written out in full.
AlignRunResult sampleRun()
{
    // The sample fills every field the reports print, and its names hold <, > and & so the
    // escaping of each format shows.
    AlignRunResult result;
    result.reportId = QStringLiteral("0b7e-42");
    result.software = QStringLiteral("RQ73 Tune 1.0.7");
    result.procedureName = QStringLiteral("Transmitter <bench 2>");
    result.procedureFile = QStringLiteral("/srv/tx.json");
    result.procedureSha256 = QStringLiteral("ab12");
    result.dutId = QStringLiteral("SN 4711");
    result.operatorName = QStringLiteral("Li & Wu");
    result.station = QStringLiteral("B2");
    result.instrument = QStringLiteral("tcp:10.0.0.5:5025");
    result.instrumentIdentity = QStringLiteral("Norvane,SimMeter,0,1.0");
    result.calibrationDue = QDate(2027, 6, 30);
    result.calibrationCertificate = QStringLiteral("CAL-2291");
    result.temperatureC = 23.5;
    // 06:00:00.250 at a UTC offset of 3600 s, which the reports write as +01:00.
    result.started = QDateTime(QDate(2026, 12, 13), QTime(6, 0, 0, 250), Qt::OffsetFromUTC, 3600);
    // 12500 ms later gives the finish time 06:00:12.750 and the time attribute 12.500.
    result.finished = result.started.addMSecs(12500);
    result.outcome = AlignRunResult::Outcome::InstrumentFault;
    result.restored = true;
    const auto step
        = [](const char *name, double target, double low, double high, const char *unit) {
              AlignStepResult s;
              s.step.value.name = QString::fromLatin1(name);
              s.step.target = target;
              s.step.low = low;
              s.step.high = high;
              s.step.unit = QString::fromLatin1(unit);
              return s;
          };
    // Try times are offsets from the start: +3000 ms is 06:00:03.250 and +6125 ms is 06:00:06.375.
    AlignStepResult passed = step("freq-adjust", 0, -50, 50, "Hz");
    passed.oldValue = 0;
    passed.newValue = 37;
    passed.tries
        = {{0, -80.5, result.started.addMSecs(3000)}, {37, 1.25, result.started.addMSecs(6125)}};
    passed.outcome = AlignStepResult::Outcome::Passed;
    AlignStepResult outside = step("fm.high.high.power", 5, 4.8, 5.2, "W");
    // A step that did not pass keeps its value, so old and new are both 60.
    outside.oldValue = outside.newValue = 60;
    outside.tries = {{60, 4.1, result.started.addMSecs(9000)}};
    outside.outcome = AlignStepResult::Outcome::Outside;
    outside.why = QStringLiteral("No value brought the reading within 4.8 to 5.2 W");
    AlignStepResult fault = step("fm.high.high.deviation", 2.5, 2.4, 2.6, "kHz");
    fault.oldValue = fault.newValue = 90;
    fault.outcome = AlignStepResult::Outcome::InstrumentFault;
    fault.why = QStringLiteral("The instrument did not answer");
    // The skipped step sets no values and no tries, so both its values print as 0.
    AlignStepResult skipped = step("mic.fm", 1, 0.5, 1.5, "kHz");
    skipped.outcome = AlignStepResult::Outcome::Skipped;
    result.steps = {passed, outside, fault, skipped};
    return result;
}

// Lines compared one by one, so a failure names the first that differs.
void compareLines(const QString &written, const QString &expected)
{
    // Equal strings return at once. Otherwise the texts are split into lines and compared pair by
    // pair, so the failure names the first differing line instead of dumping both texts.
    if (written == expected)
        return;
    const QStringList a = written.split(QLatin1Char('\n'));
    const QStringList b = expected.split(QLatin1Char('\n'));
    for (int i = 0; i < std::min(a.size(), b.size()); ++i)
        QCOMPARE(a.at(i), b.at(i));
    // If every shared line agrees, the line counts decide, which catches a report that is longer
    // or shorter than expected.
    QCOMPARE(a.size(), b.size());
}

} // namespace

// The JUnit report of a run, written out in full: production-line systems read the counts, the
// failure and error of each step and the record's properties.
void TstAlign::junitReportHoldsEveryStep()
{
    const AlignRunResult result = sampleRun();
    // The counts follow the four steps: the outside step is one failure, the instrument fault one
    // error, and one step is skipped. written is false because sampleRun leaves it at its default.
    const QString expected = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<testsuites name="RQ73 Tune 1.0.7" tests="4" failures="1" errors="1" skipped="1" time="12.500">
  <testsuite name="Transmitter &lt;bench 2&gt;" id="0b7e-42" tests="4" failures="1" errors="1" skipped="1" timestamp="2026-12-13T06:00:00.250+01:00" time="12.500">
    <properties>
      <property name="report_id" value="0b7e-42"/>
      <property name="software" value="RQ73 Tune 1.0.7"/>
      <property name="dut_id" value="SN 4711"/>
      <property name="operator" value="Li &amp; Wu"/>
      <property name="station" value="B2"/>
      <property name="procedure_file" value="/srv/tx.json"/>
      <property name="procedure_sha256" value="ab12"/>
      <property name="instrument" value="tcp:10.0.0.5:5025"/>
      <property name="instrument_idn" value="Norvane,SimMeter,0,1.0"/>
      <property name="instrument_calibration_due" value="2027-06-30"/>
      <property name="instrument_certificate" value="CAL-2291"/>
      <property name="temperature_c" value="23.5"/>
      <property name="finished" value="2026-12-13T06:00:12.750+01:00"/>
      <property name="result" value="instrument-fault"/>
      <property name="written" value="false"/>
      <property name="restored" value="true"/>
    </properties>
    <testcase classname="Transmitter &lt;bench 2&gt;" name="1 freq-adjust">
      <system-out>limits -50 to 50 Hz, target 0
value 0 -&gt; 37
try 1: value 0, reading -80.5 Hz, at 2026-12-13T06:00:03.250+01:00
try 2: value 37, reading 1.25 Hz, at 2026-12-13T06:00:06.375+01:00
</system-out>
    </testcase>
    <testcase classname="Transmitter &lt;bench 2&gt;" name="2 fm.high.high.power">
      <failure type="outside" message="No value brought the reading within 4.8 to 5.2 W"/>
      <system-out>limits 4.8 to 5.2 W, target 5
value 60 -&gt; 60
try 1: value 60, reading 4.1 W, at 2026-12-13T06:00:09.250+01:00
</system-out>
    </testcase>
    <testcase classname="Transmitter &lt;bench 2&gt;" name="3 fm.high.high.deviation">
      <error type="instrument-fault" message="The instrument did not answer"/>
      <system-out>limits 2.4 to 2.6 kHz, target 2.5
value 90 -&gt; 90
</system-out>
    </testcase>
    <testcase classname="Transmitter &lt;bench 2&gt;" name="4 mic.fm">
      <skipped message="skipped"/>
      <system-out>limits 0.5 to 1.5 kHz, target 1
value 0 -&gt; 0
</system-out>
    </testcase>
  </testsuite>
</testsuites>
)");
    compareLines(QString::fromUtf8(AlignReport::toJUnit(result)), expected);
}

// The JSON record of the same run, written out in full: it is what other systems archive.
void TstAlign::jsonReportHoldsTheRecord()
{
    const AlignRunResult result = sampleRun();
    // Keys appear in alphabetical order, as QJsonObject keeps them. Readings never set come out as
    // null, and each step's word as -1.
    const QString expected = QStringLiteral(R"({
    "backup": "",
    "dut_id": "SN 4711",
    "finished": "2026-12-13T06:00:12.750+01:00",
    "instrument": "tcp:10.0.0.5:5025",
    "instrument_calibration_due": "2027-06-30",
    "instrument_certificate": "CAL-2291",
    "instrument_idn": "Norvane,SimMeter,0,1.0",
    "operator": "Li & Wu",
    "procedure": "Transmitter <bench 2>",
    "procedure_file": "/srv/tx.json",
    "procedure_sha256": "ab12",
    "reason": "",
    "report_id": "0b7e-42",
    "restored": true,
    "result": "instrument-fault",
    "software": "RQ73 Tune 1.0.7",
    "started": "2026-12-13T06:00:00.250+01:00",
    "station": "B2",
    "steps": [
        {
            "high": 50,
            "low": -50,
            "name": "freq-adjust",
            "new_reading": null,
            "new_value": 37,
            "old_reading": null,
            "old_value": 0,
            "reason": "",
            "result": "passed",
            "target": 0,
            "tries": [
                {
                    "at": "2026-12-13T06:00:03.250+01:00",
                    "reading": -80.5,
                    "value": 0
                },
                {
                    "at": "2026-12-13T06:00:06.375+01:00",
                    "reading": 1.25,
                    "value": 37
                }
            ],
            "unit": "Hz",
            "word": -1
        },
        {
            "high": 5.2,
            "low": 4.8,
            "name": "fm.high.high.power",
            "new_reading": null,
            "new_value": 60,
            "old_reading": null,
            "old_value": 60,
            "reason": "No value brought the reading within 4.8 to 5.2 W",
            "result": "outside",
            "target": 5,
            "tries": [
                {
                    "at": "2026-12-13T06:00:09.250+01:00",
                    "reading": 4.1,
                    "value": 60
                }
            ],
            "unit": "W",
            "word": -1
        },
        {
            "high": 2.6,
            "low": 2.4,
            "name": "fm.high.high.deviation",
            "new_reading": null,
            "new_value": 90,
            "old_reading": null,
            "old_value": 90,
            "reason": "The instrument did not answer",
            "result": "instrument-fault",
            "target": 2.5,
            "tries": [
            ],
            "unit": "kHz",
            "word": -1
        },
        {
            "high": 1.5,
            "low": 0.5,
            "name": "mic.fm",
            "new_reading": null,
            "new_value": 0,
            "old_reading": null,
            "old_value": 0,
            "reason": "",
            "result": "skipped",
            "target": 1,
            "tries": [
            ],
            "unit": "kHz",
            "word": -1
        }
    ],
    "temperature_c": 23.5,
    "written": false
}
)");
    compareLines(QString::fromUtf8(AlignReport::toJson(result).toJson(QJsonDocument::Indented)),
                 expected);
}

// A record's reader acts on what did not pass: those steps come first, with their reasons,
// before the table of every step and the steps' own pages.
void TstAlign::reportListsFailuresFirst()
{
    AlignRunResult result;
    result.procedureName = QStringLiteral("P");
    AlignStepResult passed;
    passed.step.value.name = QStringLiteral("freq-adjust");
    passed.outcome = AlignStepResult::Outcome::Passed;
    AlignStepResult outside;
    outside.step.value.name = QStringLiteral("fm.high.high.power");
    outside.outcome = AlignStepResult::Outcome::Outside;
    outside.why = QStringLiteral("No value <5 W>");
    result.steps = {passed, outside};
    // The second argument returns an empty string for whatever int it is given, so the page
    // carries no per-step extra.
    const QString html = AlignReport::toHtml(result, [](int) { return QString(); });
    // Only the step that did not pass is listed, with the < and > in its reason escaped.
    const QString item = QStringLiteral(
        "<h2>Steps that did not pass</h2><ul><li>Step 2: fm.high.high.power &mdash; outside "
        "the limits: No value &lt;5 W&gt;</li></ul>");
    QVERIFY2(html.contains(item), qPrintable(html));
    // The list of steps that did not pass must come before the table of all steps.
    QVERIFY(html.indexOf(item) < html.indexOf(QStringLiteral("<table>")));
    // The passed step does not appear in that list.
    QVERIFY(!html.contains(QStringLiteral("Step 1: freq-adjust &mdash;")));
    // Printed, each step's heading starts a page and stays with its chart and tries; the
    // record ends with the lines its people sign.
    QVERIFY(html.contains(
        QStringLiteral("<h2 style=\"page-break-before:always\">Step 2: fm.high.high.power</h2>")));
    QVERIFY(html.contains(QStringLiteral("<h2>Signatures</h2>")));
    // The signature lines keep their order: Performed by comes before Checked by.
    QVERIFY(html.indexOf(QStringLiteral("<td>Performed by</td>"))
            < html.indexOf(QStringLiteral("<td>Checked by</td>")));
}

#include "tst_align.moc"
