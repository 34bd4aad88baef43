// rq73tune-cli as a script runs it: the real program in a process of its own, talking to a
// simulated radio in this process over a pseudo-terminal, on real files. Without the simulated
// radio (Windows) the cases of files, names, help and usage run alone.

#include "cliprocess.h"
#include "eventwait.h"
#include "testsplit.h"
#include "datafile.h"
#include "namedword.h"
#include "radioimage.h"
#include "settingsstore.h"
#ifdef RQ73_WITH_RADIO
#include "simulatedradio.h"
#endif
#include "testdata.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#ifdef RQ73_WITH_RADIO
#include <sys/stat.h>
#endif

using TestData::hex;

namespace {

// The COM number the simulated radio registers as in init(), and the ComPort that initTestCase()
// stores, so commands given without --com talk to the simulated radio.
constexpr int SimCom = 5;
// A COM number that leads to no device at all.
constexpr int DeadCom = 6;
// The time limit, in milliseconds, handed to runCliProgram for each single run of the program
// under test.
constexpr int RunLimitMs = 60000;
// Short transfer timings for a radio that fails: a silent radio costs milliseconds, not seconds.
// A radio that answers keeps the product's timings, so a loaded machine cannot add a repeat.
constexpr int FastReplyTimeoutMs = 50;
// Passed through RQ73_TRANSFER_TIMINGS only when cli() is called with fastTimings; its reply
// figure is the same 50 ms that the failing-radio cases give the simulated radio through
// FastReplyTimeoutMs.
const char FastTimings[] = "reply=50,quiet=10";

// Words every full transfer moves.
[[maybe_unused]] bool transferred(int w)
{
    // The ranges are inclusive: 1 + 36 + 17 + 36 + 148 = 238 words. Transfer cases expect these
    // words to match the radio and every other word to keep the file's or the radio's own value.
    // [[maybe_unused]] is there because only radio builds call it.
    return w == 0 || (w >= 16 && w <= 51) || (w >= 61 && w <= 77) || (w >= 80 && w <= 115)
           || (w >= 128 && w <= 275);
}

} // namespace

// Qt Test runs each private slot as a test function and feeds it every row of its _data slot.
// initTestCase() runs once, while init() and cleanup() run around every row, so each row gets a
// new simulated radio and an emptied file folder. Cases that need the simulated radio exist only
// when RQ73_WITH_RADIO is defined.
class TstCli : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void badFileGives3_data();
    void badFileGives3();
    void setStoresIntoTheFile_data();
    void setStoresIntoTheFile();
    void setRefusesAValueOutOfRange_data();
    void setRefusesAValueOutOfRange();
    void diffNamesTheWords();
    void showJsonParses();
    void showTableNamesEveryValue();
    void usageErrorsGive1_data();
    void usageErrorsGive1();
    void commandHelp_data();
    void commandHelp();
    void helpOfAnUnknownCommandGives1_data();
    void helpOfAnUnknownCommandGives1();
    void unknownNameSuggestsTheClosest_data();
    void unknownNameSuggestsTheClosest();
    void closestNamesRanksTypingSlips_data();
    void closestNamesRanksTypingSlips();

#ifdef RQ73_WITH_RADIO
    void readEqualsTheRadio_data();
    void readEqualsTheRadio();
    void writeReachesTheRadio();
    void safeWriteListsKeepsAndChecks();
    void safeWriteNeedsAnAnswer();
    void silentRadioGivesExit2_data();
    void silentRadioGivesExit2();
    void retriesAnswerTheQuestion();
    void vanishedRadioGivesExit2();
    void pipeIsNeverOpened_data();
    void pipeIsNeverOpened();
    void portThatCannotBeOpenedGives4_data();
    void portThatCannotBeOpenedGives4();
    void comWithoutDeviceIsNamed_data();
    void comWithoutDeviceIsNamed();
    void liveSetPutsTheFrameOnTheWire_data();
    void liveSetPutsTheFrameOnTheWire();
    void getReadsFileAndRadio();
    void verifyComparesWithTheRadio();
    void portsListsTheRadio();
    void portsWithoutAnyPortGives4();
    void portsCheckSaysWhatHoldsThePort();
    void messagesFollowTheStoredLanguage();
#endif
private:
    // configHome: the settings folder the program reads; this test's own when empty.
    Result cli(const QStringList &arguments, bool fastTimings = false,
               const QString &configHome = QString());
    // Every file a case writes lives in m_files; cleanup() empties that folder after each row.
    QString path(const QString &name) const { return m_files.filePath(name); }
    // cli() hands this folder to the program as the place for backups. It sits in m_dir, which
    // lasts the whole run, so cases that look for a backup delete it themselves.
    QString dataHome() const { return m_dir.filePath(QStringLiteral("data")); }
    // The transmit time defaults to 5, which later checks expect to survive unless a case changes
    // it.
    void writeFile(const QString &name, const RadioImage &image, std::int32_t txTime = 5);
    // The transmit time is written through txTime only when the caller passes a pointer.
    RadioImage readFile(const QString &name, std::int32_t *txTime = nullptr);
    // Word w gets seed - 7 * w. For example, pattern(10) puts 10 - 602 = -592 into word 86, so
    // neighbouring words differ and a word that is moved or lost shows up in a comparison.
    static RadioImage pattern(int seed);

    // Holds the settings that this process and the program share, plus the data folder for
    // backups; it is created once for the whole run.
    QTemporaryDir m_dir;
    // Holds the data files of the current row only.
    QTemporaryDir m_files;
#ifdef RQ73_WITH_RADIO
    // Created in init() and destroyed in cleanup(), so requests, received bytes, memory and fault
    // plans never carry over from one row to the next.
    std::unique_ptr<SimulatedRadio> m_radio;
#endif
    // Nothing reached the radio, neither a transfer nor a live frame (true without a radio).
    bool radioHeardNothing() const;
};

void TstCli::initTestCase()
{
    // Every later settings write and every cli() call relies on this folder, so the run stops here
    // if it could not be made.
    QVERIFY(m_dir.isValid());
    // The program reads the platform's own settings file, which XDG_CONFIG_HOME moves into this
    // folder; this process writes the same file.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
    // Both the native and the INI user paths point at m_dir, so the settings opened below land in
    // this folder whichever of the two formats is used.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
    QSettings settings = SettingsStore::openSettings();
    // Stored as text, the same as the program's settings hold it; this makes COM5, the simulated
    // radio, the default port.
    settings.setValue(QStringLiteral("ComPort"), QString::number(SimCom));
    // COM6 is mapped to a path that does not exist. Cases that give --com 6 expect this path in
    // the error and exit code 4, and "ports" must leave COM6 out of its list.
    settings.setValue(QStringLiteral("Ports/COM%1").arg(DeadCom),
                      QStringLiteral("/nonexistent/rq73-cli-port"));
    // The settings are flushed to disk before any child process reads them, and the status check
    // stops the run at once if the folder cannot be written.
    settings.sync();
    QCOMPARE(settings.status(), QSettings::NoError);
}

void TstCli::init()
{
    // Runs before anything else in the row, ahead of any use of the radio or the files.
    RQ73_SKIP_IF_RUN_ELSEWHERE();
    QVERIFY(m_files.isValid());
#ifdef RQ73_WITH_RADIO
    // One simulated radio per row. The QVERIFY2 below prints its error string if the
    // pseudo-terminal could not be opened.
    m_radio = std::make_unique<SimulatedRadio>();
    QVERIFY2(m_radio->isOpen(), qPrintable(m_radio->errorString()));
    // After this, COM5 leads to this radio's device, both for the stored ComPort and for an
    // explicit --com 5.
    QVERIFY(m_radio->registerAsComPort(SimCom));
    // Each word gets 1000 + 3 * w, so word 0 holds 1000 and word 200 holds 1600. The verify case
    // expects exactly these figures, and the write case expects them in words that a transfer does
    // not move.
    for (int w = 0; w < RadioImage::WordCount; ++w)
        m_radio->setMemoryWord(w, 1000 + 3 * w);
#endif
}

// Checks both records of the simulated radio: the bytes of whole transfers and the frames of live
// sets.
bool TstCli::radioHeardNothing() const
{
#ifdef RQ73_WITH_RADIO
    return m_radio->receivedBytes().isEmpty() && m_radio->liveFrames().isEmpty();
#else
    // Without a simulated radio nothing can be heard, so every check that calls this passes.
    return true;
#endif
}

void TstCli::cleanup()
{
#ifdef RQ73_WITH_RADIO
    // The row's radio is destroyed here; init() builds the next one.
    m_radio.reset();
#endif
    // QDir::System lists special files too, so the fifo made by pipeIsNeverOpened is removed along
    // with the ordinary files. Subfolders are not listed and stay.
    for (const QString &name : QDir(m_files.path()).entryList(QDir::Files | QDir::System))
        QFile::remove(path(name));
}

// Runs the real program in its own process with an environment built by cliEnvironment: the
// settings folder, the backup folder, and the transfer timings. It returns the exit code together
// with the captured standard output and error.
Result TstCli::cli(const QStringList &arguments, bool fastTimings, const QString &configHome)
{
    // The backups a write keeps go to a data folder of the test's own.
    const QProcessEnvironment env = cliEnvironment(
        configHome.isEmpty() ? m_dir.path() : configHome, dataHome(),
        {{QStringLiteral("RQ73_TRANSFER_TIMINGS"),
          fastTimings ? QString::fromLatin1(FastTimings) : QString()}});
    // RQ73_CLI_PROGRAM supplies the path of the program to run. runCliProgram waits for the run
    // for at most RunLimitMs.
    return runCliProgram(QStringLiteral(RQ73_CLI_PROGRAM), arguments, env, RunLimitMs);
}

void TstCli::writeFile(const QString &name, const RadioImage &image, std::int32_t txTime)
{
    // If the write fails, QVERIFY in this void helper records the failure and returns from the
    // helper only. The calling case then goes on, and its later checks fail on the missing file.
    QVERIFY(WriteToFile(path(name), image, txTime).ok());
}

RadioImage TstCli::readFile(const QString &name, std::int32_t *txTime)
{
    RadioImage image;
    std::int32_t tx = 0;
    // A failed read does not stop the case. The warning names the file, and the image as
    // constructed above is returned, so the caller's own comparison reports the mismatch.
    const DataFileResult result = ReadFromFile(path(name), image, tx);
    if (!result.ok())
        qWarning("cannot read %s", qPrintable(name));
    if (txTime)
        *txTime = tx;
    return image;
}

RadioImage TstCli::pattern(int seed)
{
    // Every word is overwritten below, so whatever the constructor leaves in the image does not
    // matter.
    RadioImage image;
    for (int w = 0; w < RadioImage::WordCount; ++w)
        image.WriteImageWord(w, seed - 7 * w);
    return image;
}

// ---- whole transfers ----

#ifdef RQ73_WITH_RADIO
void TstCli::readEqualsTheRadio_data()
{
    // true means a data file already lies at the target before the read.
    QTest::addColumn<bool>("fileExists");
    // true adds --no-backup, which must keep the backups folder free of a copy and the messages
    // free of the word "backup".
    QTest::addColumn<bool>("noBackup");
    // The three rows are a new file, a file already there, and a new file with --no-backup.
    QTest::newRow("new file") << false << false;
    // What a transfer never brings back stays as the file had it.
    QTest::newRow("file already there") << true << false;
    // This row also shows that --no-backup does not change what lands in the file.
    QTest::newRow("no backup") << false << true;
}

// Reads the radio into a file through the stored COM port. It checks that an existing file is
// refused without --force, then checks the progress lines, each word, the transmit time, the
// request count and the single backup.
void TstCli::readEqualsTheRadio()
{
    // Each row uses a new radio and an empty m_files, but the backups folder lasts across rows.
    QFETCH(bool, fileExists);
    QFETCH(bool, noBackup);
    // Only this read's backup is in the folder.
    QVERIFY(QDir(dataHome()).removeRecursively());
    // The words are non-zero and all different, so a word kept from the file cannot be mistaken
    // for 0 or for the radio's 1000 + 3 * w.
    const RadioImage before = pattern(-50);
    // A transmit time of 2 differs from the 5 a new file gets, so the check below can tell which
    // one survived.
    if (fileExists)
        writeFile(QStringLiteral("radio.rdat"), before, 2);

    // The stored COM port: no --com. A file already there is replaced only when asked.
    QStringList arguments{QStringLiteral("read"), path(QStringLiteral("radio.rdat"))};
    if (fileExists) {
        // Without --force the program exits with 2 and names the file. No request reaches the
        // radio, and the file keeps its contents, which the next two checks confirm.
        const Result refused = cli(arguments);
        QCOMPARE(refused.exitCode, 2);
        QVERIFY2(refused.err.contains(
                     path(QStringLiteral("radio.rdat"))
                     + QStringLiteral(" is already there; nothing was read. Give --force to "
                                      "replace it with the radio's data.")),
                 qPrintable(refused.err));
        QVERIFY(m_radio->requests().isEmpty());
        QCOMPARE(readFile(QStringLiteral("radio.rdat")), before);
        // The same command is run again, now allowed to replace the file.
        arguments << QStringLiteral("--force");
    }
    if (noBackup)
        arguments << QStringLiteral("--no-backup");
    const Result r = cli(arguments);
    QCOMPARE(r.exitCode, 0);
    // Progress and outcome go to standard error; standard output stays empty, as checked below.
    QVERIFY2(r.err.contains(QStringLiteral("Complete:100%\n")), qPrintable(r.err));
    // Every progress line has its figure, the first one too.
    QVERIFY2(r.err.startsWith(QStringLiteral("Complete:0%\n")), qPrintable(r.err));
    // Rules out a progress line whose percentage is empty.
    QVERIFY(!r.err.contains(QStringLiteral("Complete:%")));
    QVERIFY(r.err.contains(QStringLiteral("Read Data OK")));
    QVERIFY(r.out.isEmpty());

    std::int32_t tx = -1;
    const RadioImage image = readFile(QStringLiteral("radio.rdat"), &tx);
    for (int w = 0; w < RadioImage::WordCount; ++w) {
        // For example, in the "file already there" row, word 16 is transferred and must be 1000 +
        // 48 = 1048. Word 5 is not transferred and keeps pattern(-50), which is -50 - 35 = -85. In
        // a new file it is 0.
        const qint32 expected
            = transferred(w) ? m_radio->memoryWord(w) : (fileExists ? before.ReadImageWord(w) : 0);
        QCOMPARE(image.ReadImageWord(w), expected);
    }
    // An existing file keeps its transmit time of 2; a new file gets 5.
    QCOMPARE(tx, fileExists ? 2 : 5);
    // A full read of the radio comes to twelve requests.
    QCOMPARE(m_radio->requests().size(), 12);

    // A copy of the radio's data in the backups folder, as a read in the window keeps, named in
    // the messages; none with --no-backup.
    QDirIterator found(dataHome(), {QStringLiteral("*_full-read.rdat")}, QDir::Files,
                       QDirIterator::Subdirectories);
    // With --no-backup there is neither a file nor any mention of one, and the rest of the case is
    // skipped.
    if (noBackup) {
        QVERIFY(!found.hasNext());
        QVERIFY(!r.err.contains(QStringLiteral("backup")));
        return;
    }
    QVERIFY(found.hasNext());
    const QString backup = found.next();
    // Exactly one backup exists, and the message names this very path with a full stop after it.
    QVERIFY(!found.hasNext());
    QVERIFY2(r.err.contains(QStringLiteral("The radio's data is also kept in the backup ")
                            + backup + QLatin1Char('.')),
             qPrintable(r.err));
    RadioImage kept;
    std::int32_t keptTx = 0;
    QVERIFY(ReadFromFile(backup, kept, keptTx).ok());
    // Only the transferred words are compared, because the others come from outside the transfer.
    for (int w = 0; w < RadioImage::WordCount; ++w) {
        if (transferred(w))
            QCOMPARE(kept.ReadImageWord(w), m_radio->memoryWord(w));
    }
    // Deleted so that later cases searching dataHome do not find it.
    QVERIFY(QFile::remove(backup));
}

void TstCli::writeReachesTheRadio()
{
    // pattern(900) gives every word a value unlike the radio's 1000 + 3 * w, so each written word
    // is told apart from an untouched one.
    const RadioImage image = pattern(900);
    writeFile(QStringLiteral("out.rdat"), image);
    // --direct: the write at once, as the original program had it.
    const Result r = cli({QStringLiteral("write"), path(QStringLiteral("out.rdat")),
                          QStringLiteral("--com"), QString::number(SimCom),
                          QStringLiteral("--direct")});
    // Standard error carries the confirmation. No question is asked and no read happens first, as
    // the request count shows.
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.err.contains(QStringLiteral("Write Data OK")));
    for (int w = 0; w < RadioImage::WordCount; ++w) {
        // Words outside the transfer keep the 1000 + 3 * w that init() gave them. For example,
        // word 300 stays 1900.
        const qint32 expected = transferred(w) ? image.ReadImageWord(w) : 1000 + 3 * w;
        QCOMPARE(m_radio->memoryWord(w), expected);
    }
    // A direct write comes to twelve requests, the same count as a read, and its first frame is
    // compared byte for byte with a fixed value.
    QCOMPARE(m_radio->requests().size(), 12);
    QCOMPARE(m_radio->requests().first().frame, hex("54554E4505000001 84030000"));
}

// The default write: the radio is read and kept, the changes listed, then written and read back.
void TstCli::safeWriteListsKeepsAndChecks()
{
    // Every radio word is set to 0, so only the two words set next can differ from the file.
    for (int w = 0; w < RadioImage::WordCount; ++w)
        m_radio->setMemoryWord(w, 0);
    m_radio->setMemoryWord(0, 100);
    m_radio->setMemoryWord(75, 101);
    RadioImage image;
    // Only words 0 and 75 are given values. The listing below expects just these two, so every
    // other word of the image must match the zeroed radio.
    image.WriteImageWord(0, -7);
    image.WriteImageWord(75, 9);
    writeFile(QStringLiteral("new.rdat"), image);

    // --yes answers the question that follows the listing of changes.
    const Result r = cli({QStringLiteral("write"), path(QStringLiteral("new.rdat")),
                          QStringLiteral("--yes")});
    QCOMPARE(r.exitCode, 0);
    // Standard output carries one line per changed word, in word order, naming the radio's value
    // and then the file's. Word 0 is also flagged because it keys the transmitter.
    QCOMPARE(r.out, QStringLiteral("freq-adjust (word 0): radio 100 -> file -7  (keys the "
                                   "transmitter)\n"
                                   "mic.pa (word 75): radio 101 -> file 9\n"));
    QVERIFY2(r.err.contains(QStringLiteral("The write changes 2 value(s) in the radio.\n")),
             qPrintable(r.err));
    QVERIFY2(r.err.contains(QStringLiteral("Written and checked: the radio holds every value of "
                                           "this write.\n")),
             qPrintable(r.err));

    // Read, write, read back: twelve requests each.
    QString operations;
    // Requests with operation 4 are counted as reads and all others as writes, which yields the
    // order of the three phases.
    for (const SimulatedRadio::Request &q : m_radio->requests())
        operations += q.operation == 4 ? QLatin1Char('r') : QLatin1Char('w');
    // 36 requests in all: a full read, a full write and a read-back, each twelve long, in that
    // order.
    QCOMPARE(operations, QString(12, QLatin1Char('r')) + QString(12, QLatin1Char('w'))
                             + QString(12, QLatin1Char('r')));
    // The radio ends up holding the file's values.
    QCOMPARE(m_radio->memoryWord(0), -7);
    QCOMPARE(m_radio->memoryWord(75), 9);

    // The radio as it was, in a backup the messages name.
    QDirIterator found(dataHome(), {QStringLiteral("*_before-write.rdat")}, QDir::Files,
                       QDirIterator::Subdirectories);
    QVERIFY(found.hasNext());
    const QString backup = found.next();
    QVERIFY(!found.hasNext());
    QVERIFY2(r.err.contains(QStringLiteral("The radio's data before the write is in the backup ")
                            + backup),
             qPrintable(r.err));
    RadioImage kept;
    std::int32_t tx = 0;
    QVERIFY(ReadFromFile(backup, kept, tx).ok());
    // The backup holds the radio's values from before the write, 100 and 101, and not the file's.
    QCOMPARE(kept.ReadImageWord(0), 100);
    QCOMPARE(kept.ReadImageWord(75), 101);
    // Deleted so that later searches in dataHome do not find it.
    QVERIFY(QFile::remove(backup));
}

// A script that gives neither --yes nor --direct has nobody at the input to answer the question:
// nothing is read or written.
void TstCli::safeWriteNeedsAnAnswer()
{
    // The file is valid, so the refusal comes from the missing answer and not from the file.
    writeFile(QStringLiteral("new.rdat"), pattern(3));
    const Result r = cli({QStringLiteral("write"), path(QStringLiteral("new.rdat"))});
    // Exit code 1 is the one the usage errors give.
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QStringLiteral("give --yes to write after the list of changes, or "
                                           "--direct to write without reading the radio first. "
                                           "Nothing was read or written.")),
             qPrintable(r.err));
    // Covers both whole transfers and live frames: not even the read that normally starts the
    // default write took place.
    QVERIFY(radioHeardNothing());
}

void TstCli::silentRadioGivesExit2_data()
{
    // Both transfer directions must give up the same way against a silent radio.
    QTest::addColumn<QString>("command");
    QTest::newRow("read") << "read";
    QTest::newRow("write") << "write";
}

void TstCli::silentRadioGivesExit2()
{
    // Writes a known file first, so the case can check that a failed transfer leaves it untouched.
    QFETCH(QString, command);
    const RadioImage image = pattern(7);
    writeFile(QStringLiteral("kept.rdat"), image, 3);
    // The raw bytes are kept for comparison; if the open fails, the empty array makes the final
    // comparison fail.
    const QByteArray fileBefore = [&] {
        QFile f(path(QStringLiteral("kept.rdat")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // The simulated radio's own timeout is shortened to match the fast timings given to the
    // program.
    m_radio->setReplyTimeoutMs(FastReplyTimeoutMs);
    // Every request, whatever its index, goes unanswered.
    m_radio->setFaultPlan([](int) { return SimulatedRadio::Fault::Silent; });

    QStringList arguments{command, path(QStringLiteral("kept.rdat"))};
    // read needs --force because kept.rdat exists. write gets --direct, so it neither reads first
    // nor asks a question before the first request.
    arguments << (command == QStringLiteral("read") ? QStringLiteral("--force")
                                                    : QStringLiteral("--direct"));
    // Another program on the bench has the device open.
    QProcess other;
    // Redirecting standard input opens the device path for as long as the sleep runs. The program
    // is then expected to name this process.
    other.setStandardInputFile(m_radio->devicePath());
    other.start(QStringLiteral("sleep"), {QStringLiteral("600")});
    QVERIFY(other.waitForStarted());
    // The guard kills and waits for the sleep on every way out of the case, including an early
    // return from a failed check.
    const auto stopOther = qScopeGuard([&other] {
        other.kill();
        other.waitForFinished();
    });
    // fastTimings is true, so the transfer timings are short and the repeats cost milliseconds.
    const Result r = cli(arguments, true);
    QCOMPARE(r.exitCode, 2);
    // The first try and ten repeats, then the question, answered Cancel: nobody is at the input.
    QCOMPARE(m_radio->requests().size(), 11);
    // The question and its answer appear together on one line of standard error.
    QVERIFY2(r.err.contains(QStringLiteral("Check connection!Retry or cancel? Cancel")),
             qPrintable(r.err));
    // What to check, and who else has the device open.
    QVERIFY2(
        r.err.contains(
            QStringLiteral("The radio did not answer; the transfer was given up.\n"
                           "Check that the radio is switched on, that the cable is in the radio's "
                           "programming jack, and that the COM port is the one of the cable.\n"
                           "The program sleep (process %1) has %2 open.")
                .arg(other.processId())
                .arg(m_radio->devicePath())),
        qPrintable(r.err));
    // The file is compared byte for byte: a transfer that gave up must not rewrite it.
    QFile f(path(QStringLiteral("kept.rdat")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), fileBefore);
}

void TstCli::retriesAnswerTheQuestion()
{
    // Same silent radio as above.
    m_radio->setReplyTimeoutMs(FastReplyTimeoutMs);
    m_radio->setFaultPlan([](int) { return SimulatedRadio::Fault::Silent; });
    // A get from the radio of one squelch value, with one repeat of the question allowed.
    const Result r
        = cli({QStringLiteral("get"), QStringLiteral("sq.fm.1.on"), QStringLiteral("--radio"),
               QStringLiteral("--retries"), QStringLiteral("1")},
              true);
    QCOMPARE(r.exitCode, 2);
    // 22 = 2 * 11. The first round of eleven requests ends in the question answered Retry, the
    // second in Cancel; both answers are checked next.
    QCOMPARE(m_radio->requests().size(), 22);
    QVERIFY(r.err.contains(QStringLiteral("Check connection!Retry or cancel? Retry")));
    QVERIFY(r.err.contains(QStringLiteral("Check connection!Retry or cancel? Cancel")));
    // A value that was never read is not printed.
    QVERIFY(r.out.isEmpty());
}

void TstCli::vanishedRadioGivesExit2()
{
    // The cable is pulled in the middle of the third block and not put back.
    m_radio->setReplyTimeoutMs(FastReplyTimeoutMs);
    // Requests are counted from 0, so index 2 is the third, matching the comment above; every
    // other request is answered normally.
    m_radio->setFaultPlan([](int index) {
        return index == 2 ? SimulatedRadio::Fault::Vanish : SimulatedRadio::Fault::None;
    });
    // --retries 2 is given, and the exit code is still 2: repeats do not bring back a radio that
    // has vanished.
    const Result r = cli({QStringLiteral("read"), path(QStringLiteral("gone.rdat")),
                          QStringLiteral("--retries"), QStringLiteral("2")},
                         true);
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(QStringLiteral("The radio did not answer")), qPrintable(r.err));
    // A read that fails leaves no file behind, not even a partial one.
    QVERIFY(!QFile::exists(path(QStringLiteral("gone.rdat"))));
}
#endif

void TstCli::badFileGives3_data()
{
    // An empty value means the case creates no file at all.
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    // A valid encoding of an empty image with a single byte changed; the rows expect the program's
    // "wrong file" message for it.
    QByteArray wrongHeader = DataFile::encode(RadioImage(), 5);
    wrongHeader[3] = 'X';
    // The first 1000 bytes of a valid file, which the rows expect to be reported as incomplete.
    const QByteArray tooShort = DataFile::encode(RadioImage(), 5).left(1000);
    // A placeholder replaced in badFileGives3() by the real path.
    const QString file = QStringLiteral("FILE");
    // The expected message exactly as the program prints it, full-width mark included.
    const QString wrong = QStringLiteral("Error file！");
    const QString shortText = QStringLiteral("is incomplete");

    QTest::newRow("write, wrong header")
        << wrongHeader << QStringList{QStringLiteral("write"), file} << wrong;
    QTest::newRow("write, too short")
        << tooShort << QStringList{QStringLiteral("write"), file} << shortText;
    // The only row without content, so the file is never created and must still be missing
    // afterwards.
    QTest::newRow("write, no file") << QByteArray() << QStringList{QStringLiteral("write"), file}
                                    << QStringLiteral("does not exist");
    QTest::newRow("verify, wrong header")
        << wrongHeader << QStringList{QStringLiteral("verify"), file} << wrong;
    QTest::newRow("show, too short")
        << tooShort << QStringList{QStringLiteral("show"), file} << shortText;
    QTest::newRow("get, wrong header")
        << wrongHeader
        << QStringList{QStringLiteral("get"), QStringLiteral("freq-adjust"),
                       QStringLiteral("--file"), file}
        << wrong;
    // --radio is given as well, and the bad file still stops the command before anything is sent.
    QTest::newRow("set, wrong header") << wrongHeader
                                       << QStringList{QStringLiteral("set"),
                                                      QStringLiteral("freq-adjust"),
                                                      QStringLiteral("1"),
                                                      QStringLiteral("--file"),
                                                      file,
                                                      QStringLiteral("--radio")}
                                       << wrong;
    // The same file is given twice, and the first one read already fails.
    QTest::newRow("diff, too short")
        << tooShort << QStringList{QStringLiteral("diff"), file, file} << shortText;
    // Read does not overwrite a file that is not a radio data file.
    QTest::newRow("read over a text file")
        << QByteArray("notes, not a radio\n") << QStringList{QStringLiteral("read"), file}
        << QStringLiteral("nothing was read");
}

void TstCli::badFileGives3()
{
    // A row's content is written as raw bytes, not through WriteToFile, so broken files can be
    // made.
    QFETCH(QByteArray, content);
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const QString file = path(QStringLiteral("bad.rdat"));
    // An empty value means no file is created, which tests a path that does not exist.
    if (!content.isEmpty()) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // The placeholder is replaced in every argument, so rows with FILE in any position work.
    arguments.replaceInStrings(QStringLiteral("FILE"), file);

    const Result r = cli(arguments);
    // Exit code 3 in every row: the file problem is found before any port is opened or any byte is
    // sent.
    QCOMPARE(r.exitCode, 3);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
    // Nothing went to the radio, and the file is as it was.
    QVERIFY(radioHeardNothing());
    QFile f(file);
    // A missing file stays missing, and an existing one keeps exactly the bytes it was written
    // with.
    if (content.isEmpty()) {
        QVERIFY(!f.exists());
    } else {
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), content);
    }
}

#ifdef RQ73_WITH_RADIO
void TstCli::pipeIsNeverOpened_data()
{
    // Each row names a command that must refuse a path that is not a regular file; FILE is
    // replaced by the fifo.
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("get --file") << QStringList{QStringLiteral("get"), QStringLiteral("freq-adjust"),
                                               QStringLiteral("--file"), QStringLiteral("FILE")};
    QTest::newRow("write") << QStringList{QStringLiteral("write"), QStringLiteral("FILE")};
    QTest::newRow("verify") << QStringList{QStringLiteral("verify"), QStringLiteral("FILE")};
    QTest::newRow("read into") << QStringList{QStringLiteral("read"), QStringLiteral("FILE")};
    QTest::newRow("set --file") << QStringList{QStringLiteral("set"), QStringLiteral("freq-adjust"),
                                               QStringLiteral("1"), QStringLiteral("--file"),
                                               QStringLiteral("FILE")};
}

// Nobody writes into the pipe: a program that opened it would wait until cli() gives up on it.
void TstCli::pipeIsNeverOpened()
{
    // The fifo sits in m_files, where cleanup() removes it through QDir::System.
    QFETCH(QStringList, arguments);
    const QString fifo = path(QStringLiteral("pipe.rdat"));
    // mkfifo returns 0 on success; mode 0600 lets only this user read and write it.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    arguments.replaceInStrings(QStringLiteral("FILE"), fifo);

    // The program must not open the pipe. It exits with 3 and names the path in the message
    // checked below.
    const Result r = cli(arguments);
    QCOMPARE(r.exitCode, 3);
    QVERIFY2(r.err.contains(
                 QStringLiteral("\"%1\" is not a regular file: it is a pipe, a device or a socket.")
                     .arg(fifo)),
             qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
    QVERIFY(radioHeardNothing());
    // The path is still a pipe and not a regular file, so the read did not replace it.
    QVERIFY(!QFileInfo(fifo).isFile());
    QVERIFY(QFileInfo::exists(fifo));
}

void TstCli::portThatCannotBeOpenedGives4_data()
{
    QTest::addColumn<QStringList>("arguments");
    // --force lets the read get past the existing-file check and reach the port.
    QTest::newRow("read") << QStringList{QStringLiteral("read"), QStringLiteral("FILE"),
                                         QStringLiteral("--force")};
    // The write's first step, the read, finds the port.
    QTest::newRow("write") << QStringList{QStringLiteral("write"), QStringLiteral("FILE"),
                                          QStringLiteral("--yes")};
    // A live set without a file; its only way to fail is the port.
    QTest::newRow("live set") << QStringList{QStringLiteral("set"), QStringLiteral("freq-adjust"),
                                             QStringLiteral("3"), QStringLiteral("--radio")};
    // The file changes only together with the radio.
    QTest::newRow("live set into a file")
        << QStringList{QStringLiteral("set"),   QStringLiteral("freq-adjust"),
                       QStringLiteral("3"),     QStringLiteral("--radio"),
                       QStringLiteral("--file"), QStringLiteral("FILE")};
}

// Each command is pointed at COM6, which initTestCase() mapped to a path that does not exist.
void TstCli::portThatCannotBeOpenedGives4()
{
    QFETCH(QStringList, arguments);
    // Every row refers to this valid file, so the only fault left is the port.
    writeFile(QStringLiteral("file.rdat"), pattern(1));
    arguments.replaceInStrings(QStringLiteral("FILE"), path(QStringLiteral("file.rdat")));
    // --com overrides the stored port, which is the radio's.
    const Result r = cli(arguments << QStringLiteral("--com") << QString::number(DeadCom));
    QCOMPARE(r.exitCode, 4);
    // The message names the mapped device path, which comes from the stored settings and not from
    // the COM number.
    QVERIFY2(r.err.contains(QStringLiteral("/nonexistent/rq73-cli-port")), qPrintable(r.err));
    QVERIFY(radioHeardNothing());
    // The file still holds pattern(1), so even the live set into a file left it alone.
    QCOMPARE(readFile(QStringLiteral("file.rdat")), pattern(1));
    // Only rows that name a file expect the message saying it was left as it is.
    if (arguments.contains(QStringLiteral("--file")))
        QVERIFY2(r.err.contains(path(QStringLiteral("file.rdat")) + QStringLiteral(" was left as it is.")),
                 qPrintable(r.err));
}

void TstCli::comWithoutDeviceIsNamed_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("reason");
    // The English rows keep the stored Language at True, which every case restores.
    QTest::newRow("read") << QStringList{QStringLiteral("read"), QStringLiteral("FILE"),
                                         QStringLiteral("--force")}
                          << true
                          << QStringLiteral("COM99 has no device; choose another COM port");
    // Runs with the stored Language False, so the same reason is expected in Chinese.
    QTest::newRow("write, Chinese")
        << QStringList{QStringLiteral("write"), QStringLiteral("FILE"), QStringLiteral("--direct")}
        << false
        << QStringLiteral("COM99 没有对应的设备；请选择其他串口");
    QTest::newRow("live set") << QStringList{QStringLiteral("set"), QStringLiteral("freq-adjust"),
                                             QStringLiteral("3"), QStringLiteral("--radio")}
                              << true
                              << QStringLiteral("COM99 has no device; choose another COM port");
}

// COM99 has no conventional device on Linux, and the settings map none to it.
void TstCli::comWithoutDeviceIsNamed()
{
    // Each row adds --com 99, a number without any mapping in the settings.
    QFETCH(QStringList, arguments);
    QFETCH(bool, english);
    QFETCH(QString, reason);
    writeFile(QStringLiteral("file.rdat"), pattern(1));
    arguments.replaceInStrings(QStringLiteral("FILE"), path(QStringLiteral("file.rdat")));
    // The stored Language False makes this run print in Chinese.
    if (!english)
        QVERIFY(
            SettingsStore::WriteRegistryText(QStringLiteral("Language"), QStringLiteral("False")));
    const Result r = cli(arguments << QStringLiteral("--com") << QStringLiteral("99"));
    // The language is restored right after the run and before any check, so a failing check cannot
    // leave Chinese stored for later rows.
    if (!english)
        QVERIFY(
            SettingsStore::WriteRegistryText(QStringLiteral("Language"), QStringLiteral("True")));
    // Exit code 4, like a port whose device is missing.
    QCOMPARE(r.exitCode, 4);
    QVERIFY2(r.err.contains(reason), qPrintable(r.err));
    QVERIFY(radioHeardNothing());
}
#endif

// ---- live values: the tune windows' own examples ----

#ifdef RQ73_WITH_RADIO
void TstCli::liveSetPutsTheFrameOnTheWire_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The data file's transmit time and one word it holds; no file when fileTx is below -100.
    QTest::addColumn<int>("fileTx");
    QTest::addColumn<int>("fileWord");
    QTest::addColumn<int>("fileValue");
    QTest::addColumn<QByteArray>("frame");
    // The exact text the program prints after sending.
    QTest::addColumn<QString>("said"); // standard output

    // Any fileTx at or below -100 means the row uses no data file; this sentinel lies well below
    // that.
    const int noFile = -1000;
    // Each row turns its frame text into bytes with hex() and its expected output into a QString.
    auto row = [](const char *name, const QStringList &args, int fileTx, int word, int value,
                  const char *frame, const char *said) {
        QTest::newRow(name) << args << fileTx << word << value << hex(frame)
                            << QString::fromUtf8(said);
    };
    // Builds "set NAME VALUE" followed by any extra options.
    auto set = [](const char *name, const char *value, const QStringList &more = {}) {
        return QStringList{QStringLiteral("set"), QString::fromLatin1(name),
                           QString::fromLatin1(value)}
               + more;
    };
    // Each --tx option is built once and shared by the rows below.
    const QStringList tx1{QStringLiteral("--tx"), QStringLiteral("1")};
    const QStringList tx2{QStringLiteral("--tx"), QStringLiteral("2")};
    const QStringList tx3{QStringLiteral("--tx"), QStringLiteral("3")};
    const QStringList tx10{QStringLiteral("--tx"), QStringLiteral("10")};

    // The frame is the exact byte sequence the radio must receive for this set.
    row("frequency -5 with 3 s", set("freq-adjust", "-5", tx3), noFile, 0, 0,
        "54554E4532000001FBFFFFFF",
        "Sent freq-adjust = -5 to the radio; the transmitter was keyed for 3 s.\n");
    // A word number given in place of a name resolves to the same value, so this row expects the
    // same frame and the same message as the row above.
    row("word 0 by number", set("0", "-5", tx3), noFile, 0, 0, "54554E4532000001FBFFFFFF",
        "Sent freq-adjust = -5 to the radio; the transmitter was keyed for 3 s.\n");
    // 300 is the top of freq-adjust's range; setRefusesAValueOutOfRange shows that 301 is refused.
    row("frequency at its top, 300", set("freq-adjust", "300"), noFile, 0, 0,
        "54554E45620000012C010000",
        "Sent freq-adjust = 300 to the radio; the transmitter was keyed for 6 s.\n");
    row("squelch 30 in 65", set("sq.mid", "30"), noFile, 0, 0, "54554E45024100011E000000",
        "Sent sq.mid = 30 to the radio; the transmitter was not keyed.\n");
    // A file whose transmit time is -1 is still given, and the expected message says the
    // transmitter was not keyed.
    row("power 90, nothing selected in the file", set("usb.mid.high.power", "55"), -1, 0, 0,
        "54554E45025A000137000000",
        "Sent usb.mid.high.power = 55 to the radio; the transmitter was not keyed.\n");
    row("row 3 of USB, start-up time", set("usb.mid.low.power", "40"), noFile, 0, 0,
        "54554E456256000128000000",
        "Sent usb.mid.low.power = 40 to the radio; the transmitter was keyed for 6 s.\n");
    // The file's transmit time picks the keying time when --tx is absent. As the rows show, 12
    // gives 1 s and 3 gives 4 s.
    row("file's time 12 selects 1 s", set("freq-adjust", "1"), 12, 0, 0, "54554E451200000101000000",
        "Sent freq-adjust = 1 to the radio; the transmitter was keyed for 1 s.\n");
    row("file's time 3 selects 4 s", set("freq-adjust", "1"), 3, 0, 0, "54554E454200000101000000",
        "Sent freq-adjust = 1 to the radio; the transmitter was keyed for 4 s.\n");
    // With --tx 1 and a file time of 3, the frame and the message equal those of the row whose
    // file time is 12, so the option decides.
    row("--tx wins over the file", set("freq-adjust", "1", tx1), 3, 0, 0,
        "54554E451200000101000000",
        "Sent freq-adjust = 1 to the radio; the transmitter was keyed for 1 s.\n");
    row("PA volume", set("volume.pa", "70"), noFile, 0, 0, "54554E450245000146000000",
        "Sent volume.pa = 70 to the radio; the transmitter was not keyed.\n");
    // --tx 10 is given here, yet the expected message says the transmitter was not keyed.
    row("PA microphone", set("mic.pa", "33", tx10), noFile, 0, 0, "54554E45024B000121000000",
        "Sent mic.pa = 33 to the radio; the transmitter was not keyed.\n");
    row("FM microphone", set("mic.fm", "20", tx1), noFile, 0, 0, "54554E451247000114000000",
        "Sent mic.fm = 20 to the radio; the transmitter was keyed for 1 s.\n");
    row("data rate 5", set("bps.low", "5", tx10), noFile, 0, 0, "54554E45A23D000105000000",
        "Sent bps.low = 5 to the radio; the transmitter was keyed for 10 s.\n");
    row("AM deviation", set("am.mid.low.deviation", "99", tx2), noFile, 0, 0,
        "54554E452229000163000000",
        "Sent am.mid.low.deviation = 99 to the radio; the transmitter was keyed for 2 s.\n");
    row("AM deviation at its bottom, 0", set("am.mid.low.deviation", "0", tx2), noFile, 0, 0,
        "54554E452229000100000000",
        "Sent am.mid.low.deviation = 0 to the radio; the transmitter was keyed for 2 s.\n");
    // Squelch values go as the Test of their row: command 6, the pair, from the file.
    row("squelch AM reference", set("sq.am.ref.on", "500"), 5, 277, 400,
        "54554E4506F60002F401000090010000",
        "Sent sq.am.ref.on = 500 to the radio; the transmitter was not keyed.\n");
    row("squelch FM reference", set("sq.fm.ref.off", "120"), 5, 278, 250,
        "54554E4506800002FA00000078000000",
        "Sent sq.fm.ref.off = 120 to the radio; the transmitter was not keyed.\n");
    row("squelch row 20", set("sq.sq.6.off", "7"), 5, 168, 9, "54554E4506A800020900000007000000",
        "Sent sq.sq.6.off = 7 to the radio; the transmitter was not keyed.\n");
    row("squelch words 130 and 131", set("sq.fm.2.on", "9"), 5, 131, -2,
        "54554E450682000209000000FEFFFFFF",
        "Sent sq.fm.2.on = 9 to the radio; the transmitter was not keyed.\n");
    row("squelch at its top, 60000", set("sq.fm.2.off", "60000"), 5, 130, 8,
        "54554E45068200020800000060EA0000",
        "Sent sq.fm.2.off = 60000 to the radio; the transmitter was not keyed.\n");
    // A name from the tune window is accepted as input, but the message names the value as
    // sq.fm.1.on.
    row("squelch level shown in the tune window", set("level.asq1-on", "11"), 5, 129, 12,
        "54554E4506800002 0B0000000C000000",
        "Sent sq.fm.1.on = 11 to the radio; the transmitter was not keyed.\n");
}

void TstCli::liveSetPutsTheFrameOnTheWire()
{
    // Each row gives the set command, an optional file and the frame and output expected.
    QFETCH(QStringList, arguments);
    QFETCH(int, fileTx);
    QFETCH(int, fileWord);
    QFETCH(int, fileValue);
    QFETCH(QByteArray, frame);
    QFETCH(QString, said);

    // Every row is a live set, so --radio is always added.
    arguments << QStringLiteral("--radio");
    // Only rows whose fileTx is above the sentinel get a data file, with one word set and the rest
    // as the image is constructed.
    if (fileTx > -100) {
        RadioImage image;
        image.WriteImageWord(fileWord, fileValue);
        writeFile(QStringLiteral("tune.rdat"), image, fileTx);
        arguments << QStringLiteral("--file") << path(QStringLiteral("tune.rdat"));
    }
    const Result r = cli(arguments);
    QCOMPARE(r.exitCode, 0);
    // Exactly one live frame is recorded.
    TRY_COMPARE(m_radio->liveFrames().size(), 1);
    QCOMPARE(m_radio->liveFrames().first().frame, frame);
    // Exactly the frame and nothing else reached the radio.
    QCOMPARE(m_radio->receivedBytes(), frame);
    // Standard output is compared in full, newline included.
    QCOMPARE(r.out, said);
}
#endif

void TstCli::setStoresIntoTheFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    // The value as the file then holds it.
    QTest::addColumn<int>("word"); // -1: the transmit time
    QTest::addColumn<int>("stored");
    QTest::newRow("freq-adjust") << "freq-adjust"
                                 << "-5" << 0 << -5;
    QTest::newRow("at the top of its range") << "fm.low.low.deviation"
                                             << "255" << 17 << 255;
    QTest::newRow("squelch") << "sq.sq.44.off"
                             << "321" << 245 << 321;
    QTest::newRow("squelch at the bottom of its range") << "sq.am.15.on"
                                                        << "0" << 274 << 0;
    // A bare word number works as a name, and that word takes any 32-bit value.
    QTest::newRow("word without a name") << "300"
                                         << "-123456" << 300 << -123456;
    // 0x1F is read as hexadecimal, so it names word 31.
    QTest::newRow("hexadecimal word") << "0x1F"
                                      << "77" << 31 << 77;
    // Setting tx-time to 3 stores 2, one less than the seconds given; the get at the end adds the
    // one back.
    QTest::newRow("transmit time") << "tx-time"
                                   << "3" << -1 << 2;
}

void TstCli::setStoresIntoTheFile()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(int, word);
    QFETCH(int, stored);
    // pattern(40) fills every word, so any word changed by mistake shows in the whole-image
    // comparison.
    const RadioImage before = pattern(40);
    writeFile(QStringLiteral("f.rdat"), before, 5);
    const Result r = cli({QStringLiteral("set"), name, value, QStringLiteral("--file"),
                          path(QStringLiteral("f.rdat"))});
    // Exit code 0 for every row.
    QCOMPARE(r.exitCode, 0);
    std::int32_t tx = 0;
    const RadioImage after = readFile(QStringLiteral("f.rdat"), &tx);
    RadioImage expected = before;
    // Only the named word is expected to differ from the file before the set; the tx-time row
    // changes no word at all.
    if (word >= 0)
        expected.WriteImageWord(word, stored);
    QVERIFY(after == expected);
    // The transmit time stays at 5 unless the row sets it.
    QCOMPARE(tx, word >= 0 ? 5 : stored);
    // A file alone never reaches the radio.
    QVERIFY(radioHeardNothing());

    // get gives back what set stored.
    const Result g = cli(
        {QStringLiteral("get"), name, QStringLiteral("--file"), path(QStringLiteral("f.rdat"))});
    QCOMPARE(g.exitCode, 0);
    // Words are printed as stored. The transmit time is printed one higher, for example 2 + 1 = 3.
    QCOMPARE(g.out, QString::number(word >= 0 ? stored : stored + 1) + QLatin1Char('\n'));
}

void TstCli::setRefusesAValueOutOfRange_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // The row's name joins name, value and target, so rows with the same name and value still get
    // distinct names.
    auto row = [](const char *name, const char *value, const char *target, const char *message) {
        QTest::newRow(QStringLiteral("%1 %2 %3").arg(name, value, target).toUtf8())
            << QStringList{QStringLiteral("set"), QString::fromLatin1(name),
                           QString::fromLatin1(value)}
                   + QString::fromLatin1(target).split(QLatin1Char(' '))
            << QString::fromUtf8(message);
    };
    // Refused even when both the file and the radio are targets, so nothing changes in either.
    row("usb.mid.high.power", "999", "--file FILE --radio",
        "999 is outside the range of usb.mid.high.power: 0 to 100. Nothing was stored or sent.");
    // Refused for a live set, one below the bottom of the range 0 to 100.
    row("usb.mid.high.power", "-1", "--radio",
        "-1 is outside the range of usb.mid.high.power: 0 to 100. Nothing was stored or sent.");
    row("freq-adjust", "301", "--file FILE",
        "301 is outside the range of freq-adjust: -300 to 300. Nothing was stored or sent.");
    row("freq-adjust", "-301", "--file FILE --radio",
        "-301 is outside the range of freq-adjust: -300 to 300. Nothing was stored or sent.");
    row("sq.fm.2.off", "60001", "--file FILE --radio",
        "60001 is outside the range of sq.fm.2.off: 0 to 60000. Nothing was stored or sent.");
    row("sq.am.15.on", "-4", "--file FILE",
        "-4 is outside the range of sq.am.15.on: 0 to 60000. Nothing was stored or sent.");
    // The transmit time runs from 1 to 10, so both 0 and 11 are refused.
    row("tx-time", "0", "--file FILE",
        "0 is outside the range of tx-time: 1 to 10. Nothing was stored or sent.");
    row("tx-time", "11", "--file FILE",
        "11 is outside the range of tx-time: 1 to 10. Nothing was stored or sent.");
    // 2147483648 is one above the largest 32-bit signed value, so even a word without a name
    // refuses it.
    row("300", "2147483648", "--file FILE",
        "2147483648 is outside the range of word 300: -2147483648 to 2147483647. Nothing was "
        "stored or sent.");
}

// A script's typing slip must not become the nearest value the radio takes.
void TstCli::setRefusesAValueOutOfRange()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    // The transmit time is 4 and the contents are known, so the byte comparison below can catch
    // any change.
    writeFile(QStringLiteral("r.rdat"), pattern(9), 4);
    QFile file(path(QStringLiteral("r.rdat")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    // fileName() returns the full path QFile was opened with, which replaces the placeholder.
    arguments.replaceInStrings(QStringLiteral("FILE"), file.fileName());

    const Result r = cli(arguments);
    // Exit code 2, and standard error holds exactly the one message line and nothing else.
    QCOMPARE(r.exitCode, 2);
    QCOMPARE(r.err, message + QLatin1Char('\n'));
    QVERIFY(r.out.isEmpty());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file bytes are unchanged, even for rows that also name the radio.
    QCOMPARE(file.readAll(), before);
    QVERIFY(radioHeardNothing());
}

#ifdef RQ73_WITH_RADIO
void TstCli::getReadsFileAndRadio()
{
    // Word 134 is expected back for sq.fm.4.on, and word 86 for usb.mid.low.power.
    m_radio->setMemoryWord(134, 4321);
    m_radio->setMemoryWord(86, 47);
    Result r
        = cli({QStringLiteral("get"), QStringLiteral("sq.fm.4.on"), QStringLiteral("--radio")});
    QCOMPARE(r.exitCode, 0);
    // Standard output is just the number and a newline.
    QCOMPARE(r.out, QStringLiteral("4321\n"));
    // The squelch table alone is read for a squelch value.
    QCOMPARE(m_radio->requests().size(), 5);

    // The records are cleared so that the second count holds only the second run's requests.
    m_radio->clearRecords();
    r = cli(
        {QStringLiteral("get"), QStringLiteral("usb.mid.low.power"), QStringLiteral("--radio")});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QStringLiteral("47\n"));
    // Getting a value outside the squelch table reads the whole radio: twelve requests.
    QCOMPARE(m_radio->requests().size(), 12);
}

void TstCli::verifyComparesWithTheRadio()
{
    // The file starts as an exact copy of the radio's memory.
    RadioImage image;
    for (int w = 0; w < RadioImage::WordCount; ++w)
        image.WriteImageWord(w, m_radio->memoryWord(w));
    // Words no transfer moves do not count.
    image.WriteImageWord(300, -1);
    // Word 277 lies past 275 and word 300 lies past every range of transferred(), so these -1
    // values must not count as differences.
    image.WriteImageWord(277, -1);
    writeFile(QStringLiteral("same.rdat"), image);
    Result r = cli({QStringLiteral("verify"), path(QStringLiteral("same.rdat"))});
    // No difference gives exit code 0 and prints nothing.
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.isEmpty());

    // Word 0 and word 200 are both transferred, so these two must be reported.
    image.WriteImageWord(0, -5);
    image.WriteImageWord(200, 17);
    writeFile(QStringLiteral("other.rdat"), image);
    r = cli({QStringLiteral("verify"), path(QStringLiteral("other.rdat"))});
    // Exit code 5 means the radio and the file differ. Each line names the word with the file's
    // value and the radio's 1000 + 3 * w, that is 1000 for word 0 and 1600 for word 200.
    QCOMPARE(r.exitCode, 5);
    QCOMPARE(r.out, QStringLiteral("freq-adjust (word 0): file -5, radio 1000\n"
                                   "sq.sq.22.on (word 200): file 17, radio 1600\n"));
}
#endif

void TstCli::diffNamesTheWords()
{
    // pattern(10) for a and its copy.
    RadioImage a = pattern(10);
    writeFile(QStringLiteral("a.rdat"), a, 5);
    writeFile(QStringLiteral("same.rdat"), a, 5);
    RadioImage b = a;
    // diff compares two files, so words outside any transfer, such as 279 and 300, are reported as
    // well.
    b.WriteImageWord(0, 12);
    b.WriteImageWord(86, 55);
    b.WriteImageWord(130, 99);
    b.WriteImageWord(279, 0);
    b.WriteImageWord(300, 1);
    // b's transmit time is 2, against 5 in a.
    writeFile(QStringLiteral("b.rdat"), b, 2);

    Result r = cli({QStringLiteral("diff"), path(QStringLiteral("a.rdat")),
                    path(QStringLiteral("same.rdat"))});
    // Identical files give exit code 0 and print nothing.
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.isEmpty());

    r = cli(
        {QStringLiteral("diff"), path(QStringLiteral("a.rdat")), path(QStringLiteral("b.rdat"))});
    // Differing files give exit code 5.
    QCOMPARE(r.exitCode, 5);
    // The values follow pattern(10). Word 86 is 10 - 602 = -592, word 130 is -900, word 279 is
    // -1943 and word 300 is -2090. The transmit times 5 and 2 are printed as 6 and 3, and the line
    // with the transmit time comes after every word.
    QCOMPARE(r.out, QStringLiteral("freq-adjust (word 0): 10 -> 12\n"
                                   "usb.mid.low.power (word 86): -592 -> 55\n"
                                   "sq.fm.2.on (word 130): -900 -> 99\n"
                                   "sq.fm.ref.off (word 279): -1943 -> 0\n"
                                   "word 300: -2090 -> 1\n"
                                   "tx-time: 6 -> 3\n"));
}

void TstCli::showJsonParses()
{
    RadioImage image = pattern(3);
    image.WriteImageWord(0, -5);
    // A transmit time of 2 in the file is expected as 3 seconds in the JSON.
    writeFile(QStringLiteral("s.rdat"), image, 2);
    const Result r
        = cli({QStringLiteral("show"), path(QStringLiteral("s.rdat")), QStringLiteral("--json")});
    QCOMPARE(r.exitCode, 0);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(r.out.toUtf8(), &error);
    // The whole of standard output must parse as a single JSON document.
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonObject root = doc.object();
    QCOMPARE(root.value(QStringLiteral("txTime")).toObject().value(QStringLiteral("seconds")),
             QJsonValue(3));
    const QJsonArray values = root.value(QStringLiteral("values")).toArray();
    // 90 values of the tune data window and the 152 thresholds of the squelch table.
    QCOMPARE(values.size(), 90 + 152);
    // The values are indexed by name to look up single entries.
    QHash<QString, QJsonObject> byName;
    for (const QJsonValue &v : values)
        byName.insert(v.toObject().value(QStringLiteral("name")).toString(), v.toObject());
    // No two entries share a name, so none was lost in the hash.
    QCOMPARE(byName.size(), values.size());
    QCOMPARE(byName.value(QStringLiteral("freq-adjust")).value(QStringLiteral("value")),
             QJsonValue(-5));
    const QJsonObject power = byName.value(QStringLiteral("usb.mid.high.power"));
    QCOMPARE(power.value(QStringLiteral("word")), QJsonValue(90));
    // Word 90 holds pattern(3), that is 3 - 630 = -627.
    QCOMPARE(power.value(QStringLiteral("value")), QJsonValue(3 - 7 * 90));
    QCOMPARE(byName.value(QStringLiteral("sq.fm.3.on")).value(QStringLiteral("word")),
             QJsonValue(132));
    // Word 277 is part of the listing even though no transfer moves it.
    QCOMPARE(byName.value(QStringLiteral("sq.am.ref.off")).value(QStringLiteral("word")),
             QJsonValue(277));
}

void TstCli::showTableNamesEveryValue()
{
    writeFile(QStringLiteral("t.rdat"), pattern(0));
    const Result r = cli({QStringLiteral("show"), path(QStringLiteral("t.rdat"))});
    QCOMPARE(r.exitCode, 0);
    // SkipEmptyParts drops the empty part after the final newline.
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // A heading, every value, and the transmit time.
    QCOMPARE(lines.size(), 1 + 90 + 152 + 1);
    // freq-adjust comes right after the heading.
    QVERIFY(lines.at(1).startsWith(QStringLiteral("freq-adjust ")));
    QVERIFY(r.out.contains(QStringLiteral("AM Low Band Low Power Tx Deviation")));
    QVERIFY(r.out.contains(QStringLiteral("FM reference ASQ Off")));
    // The transmit time is the last line.
    QVERIFY(lines.last().startsWith(QStringLiteral("tx-time ")));
}

void TstCli::usageErrorsGive1_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    auto row = [](const char *name, const QStringList &args, const char *message) {
        // Each row pairs the arguments with a piece of text that standard error must contain.
        QTest::newRow(name) << args << QString::fromUtf8(message);
    };
    const QString f = QStringLiteral("FILE");
    // An empty argument list.
    row("nothing", {}, "No command given.");
    row("unknown command", {QStringLiteral("tune")}, "Unknown command: tune");
    row("unknown option", {QStringLiteral("read"), f, QStringLiteral("--fast")},
        "Unknown option: --fast");
    row("missing file", {QStringLiteral("read")}, "Wrong number of arguments");
    // A COM number has to be a whole number between 1 and 99.
    row("COM 0", {QStringLiteral("read"), f, QStringLiteral("--com"), QStringLiteral("0")},
        "between 1 and 99");
    row("COM not a number",
        {QStringLiteral("read"), f, QStringLiteral("--com"), QStringLiteral("x")},
        "needs a whole number");
    row("negative retries",
        {QStringLiteral("read"), f, QStringLiteral("--retries"), QStringLiteral("-1")},
        "cannot be negative");
    row("tx 11",
        {QStringLiteral("set"), QStringLiteral("freq-adjust"), QStringLiteral("1"),
         QStringLiteral("--radio"), QStringLiteral("--tx"), QStringLiteral("11")},
        "between 1 and 10 seconds");
    row("unknown name",
        {QStringLiteral("get"), QStringLiteral("freq"), QStringLiteral("--file"), f},
        "Unknown value name: freq. Did you mean: freq-adjust?");
    // 512 is past the last word address, 511, so it is not taken as a word number and the general
    // hint is given instead.
    row("word 512", {QStringLiteral("get"), QStringLiteral("512"), QStringLiteral("--file"), f},
        "Unknown value name: 512. \"rq73tune-cli show FILE\" lists the names; word addresses run "
        "from 0 to 511.");
    // A value with a decimal point is refused as not being a whole number.
    row("not a number",
        {QStringLiteral("set"), QStringLiteral("freq-adjust"), QStringLiteral("1.5"),
         QStringLiteral("--radio")},
        "\"1.5\" is not a whole number");
    row("set without a target",
        {QStringLiteral("set"), QStringLiteral("freq-adjust"), QStringLiteral("1")},
        "--file, the radio with --radio");
    row("get from both",
        {QStringLiteral("get"), QStringLiteral("freq-adjust"), QStringLiteral("--file"), f,
         QStringLiteral("--radio")},
        "Give either a data file with --file or --radio.");
    row("option of another command",
        {QStringLiteral("show"), f, QStringLiteral("--tx"), QStringLiteral("3")},
        "The option --tx does not apply to \"show\"");
    // A live set of a squelch value is refused without a file, as the message asks for the data
    // file.
    row("squelch live without a file",
        {QStringLiteral("set"), QStringLiteral("sq.fm.3.on"), QStringLiteral("1"),
         QStringLiteral("--radio")},
        "give the data file");
    row("word without a name live",
        {QStringLiteral("set"), QStringLiteral("300"), QStringLiteral("1"),
         QStringLiteral("--radio")},
        "word 300 is not a tune value");
    row("transmit time live",
        {QStringLiteral("set"), QStringLiteral("tx-time"), QStringLiteral("3"),
         QStringLiteral("--radio")},
        "never sent");
    row("help of two commands",
        {QStringLiteral("help"), QStringLiteral("read"), QStringLiteral("set")},
        "Wrong number of arguments for \"help\".");
    row("help with an option",
        {QStringLiteral("help"), QStringLiteral("set"), QStringLiteral("--com"),
         QStringLiteral("3")},
        "The option --com does not apply to \"help\".");
    row("ports --com without --check",
        {QStringLiteral("ports"), QStringLiteral("--com"), QStringLiteral("3")},
        "The option --com does not apply to \"ports\".");
    // The reference pair can be read from data files only, so asking the radio for it is a usage
    // error.
    row("reference pair from the radio",
        {QStringLiteral("get"), QStringLiteral("sq.fm.ref.on"), QStringLiteral("--radio")},
        "kept in data files only");
}

void TstCli::usageErrorsGive1()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    // A valid file stands behind FILE, so each row fails on its usage and not on the file, which
    // would give exit code 3.
    writeFile(QStringLiteral("u.rdat"), pattern(0));
    arguments.replaceInStrings(QStringLiteral("FILE"), path(QStringLiteral("u.rdat")));
    const Result r = cli(arguments);
    // Exit code 1 in every row. Standard error points to --help, and nothing is printed or sent.
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(r.err.contains(QStringLiteral("--help")));
    QVERIFY(r.out.isEmpty());
    QVERIFY(radioHeardNothing());
}

#ifdef RQ73_WITH_RADIO
void TstCli::portsListsTheRadio()
{
    const Result r = cli({QStringLiteral("ports")});
    QCOMPARE(r.exitCode, 0);
    // One line per port: COM number, tab, device path, newline. COM5 leads to the simulated
    // radio's device.
    QVERIFY2(r.out.contains(QStringLiteral("COM%1\t%2\n").arg(SimCom).arg(m_radio->devicePath())),
             qPrintable(r.out));
    // COM6's mapped path does not exist, so it is not listed.
    QVERIFY(!r.out.contains(QStringLiteral("COM%1\t").arg(DeadCom)));
}

void TstCli::portsWithoutAnyPortGives4()
{
    // Settings of their own in which every COM number names a device that is not there, so the
    // machine's own serial ports cannot be listed.
    QTemporaryDir config;
    // A settings folder of the case's own, replacing m_dir for this single run.
    QVERIFY(config.isValid());
    QVERIFY(QDir(config.path()).mkpath(QStringLiteral("Norvane")));
    QFile conf(config.filePath(QStringLiteral("Norvane/RQ73 Tune.conf")));
    QVERIFY(conf.open(QIODevice::WriteOnly | QIODevice::Text));
    // In INI form: ComPort 1 under General, then one entry per COM number under Ports.
    conf.write("[General]\nComPort=1\n\n[Ports]\n");
    // COM1 to COM99, each mapped to a path that does not exist.
    for (int n = 1; n <= 99; ++n)
        conf.write(QStringLiteral("COM%1=/nonexistent/rq73-port-%1\n").arg(n).toUtf8());
    conf.close();

    // The third argument of cli() gives this folder as the settings home.
    const Result r = cli({QStringLiteral("ports")}, false, config.path());
    // Exit code 4 with nothing on standard output, only the advice on standard error.
    QCOMPARE(r.exitCode, 4);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.err.contains(QStringLiteral("No port can be opened now. Check that the programming "
                                           "cable is plugged in.\n")),
             qPrintable(r.err));
}

// Another program on the bench holds the simulated radio's device open; the check names it, and
// not this test, whose simulated radio made the device and is the far end of the line.
void TstCli::portsCheckSaysWhatHoldsThePort()
{
    const QString device = m_radio->devicePath();
    QProcess other;
    // Redirecting standard input opens the device for as long as the sleep runs.
    other.setStandardInputFile(device);
    other.start(QStringLiteral("sleep"), {QStringLiteral("600")});
    QVERIFY(other.waitForStarted());
    // The guard kills the sleep on every way out of the case.
    const auto stopOther = qScopeGuard([&other] {
        other.kill();
        other.waitForFinished();
    });
    const Result r = cli({QStringLiteral("ports"), QStringLiteral("--check"),
                          QStringLiteral("--com"), QString::number(SimCom)});
    // A port that can be opened gives exit code 0, even though another process holds it.
    QCOMPARE(r.exitCode, 0);
    const QStringList lines = r.out.split(QLatin1Char('\n'));
    QVERIFY2(lines.size() >= 2, qPrintable(r.out));
    // The first line names the COM number, the device and the result, separated by tabs.
    QCOMPARE(lines.at(0), QStringLiteral("COM5\t%1\tcan be opened").arg(device));
    // The indented second line names the sleep process by its pid, not this test process.
    QCOMPARE(lines.at(1), QStringLiteral("    The program sleep (process %1) has %2 open. Close "
                                         "it: two programs on one port take each other's bytes.")
                              .arg(other.processId())
                              .arg(device));
    // Two lines of text; the newline after the second leaves an empty third part in the split.
    QCOMPARE(lines.size(), 3);
    // Checking opens and closes the port; nothing reaches the radio.
    QVERIFY(radioHeardNothing());

    const Result dead = cli({QStringLiteral("ports"), QStringLiteral("--check"),
                             QStringLiteral("--com"), QString::number(DeadCom)});
    // A port that cannot be opened gives exit code 4, and the line names the mapped path together
    // with the advice.
    QCOMPARE(dead.exitCode, 4);
    QCOMPARE(dead.out.split(QLatin1Char('\n')).first(),
             QStringLiteral("COM6\t/nonexistent/rq73-cli-port\tcannot be opened: The port "
                            "/nonexistent/rq73-cli-port does not exist. Check that the programming "
                            "cable is plugged in, or choose another COM port."));
}
#endif

void TstCli::commandHelp_data()
{
    QTest::addColumn<QString>("command");
    // The stored Language for the run: as the rows show, True gives English and False gives
    // Chinese.
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("firstLine");
    QTest::addColumn<QString>("listed");    // an option of the command
    QTest::addColumn<QString>("notListed"); // an option of another command
    auto row = [](const char *command, const char *language, const char *firstLine,
                  const char *listed, const char *notListed) {
        // The row's name is the command plus the language, so the same command can appear in both
        // languages.
        QTest::newRow(QStringLiteral("%1 %2").arg(command, language).toUtf8())
            << QString::fromLatin1(command) << QString::fromLatin1(language)
            << QString::fromUtf8(firstLine) << QString::fromLatin1(listed)
            << QString::fromLatin1(notListed);
    };
    // Each row checks a command's usage line, one option it lists, and one option of another
    // command it must not list.
    row("ports", "True", "Usage: rq73tune-cli ports [--check [--com N]]", "--check", "--tx");
    row("read", "True",
        "Usage: rq73tune-cli read FILE [--force] [--no-backup] [--com N] [--retries N]",
        "--no-backup", "--json");
    row("write", "True", "Usage: rq73tune-cli write FILE [--yes|--direct] [--com N] [--retries N]",
        "--direct", "--force");
    row("verify", "True", "Usage: rq73tune-cli verify FILE [--com N] [--retries N]", "--retries",
        "--yes");
    row("get", "True", "Usage: rq73tune-cli get NAME --file FILE", "--radio", "--tx");
    row("set", "True",
        "Usage: rq73tune-cli set NAME VALUE [--file FILE] [--radio] [--tx SECONDS] [--com N]",
        "--tx SECONDS", "--retries");
    row("diff", "True", "Usage: rq73tune-cli diff FILE1 FILE2", "FILE2", "--com");
    row("show", "True", "Usage: rq73tune-cli show FILE [--json]", "--json", "--com");
    row("align", "True", "Usage: rq73tune-cli align PROCEDURE --meter ADDRESS [--no-write]",
        "--report FILE", "--retries");
    row("help", "True", "Usage: rq73tune-cli help [COMMAND]", "COMMAND --help", "--com");
    // With Language False the usage line starts with the Chinese word for usage.
    row("set", "False",
        "用法：rq73tune-cli set NAME VALUE [--file FILE] [--radio] [--tx SECONDS] [--com N]",
        "--tx SECONDS", "--retries");
    row("ports", "False", "用法：rq73tune-cli ports [--check [--com N]]", "--check", "--tx");
}

// "help COMMAND" and "COMMAND --help" print the same help, the command's own.
void TstCli::commandHelp()
{
    QFETCH(QString, command);
    QFETCH(QString, language);
    QFETCH(QString, firstLine);
    QFETCH(QString, listed);
    QFETCH(QString, notListed);
    // Both help forms run under the row's language.
    QVERIFY(SettingsStore::WriteRegistryText(QStringLiteral("Language"), language));
    const Result asked = cli({QStringLiteral("help"), command});
    const Result option = cli({command, QStringLiteral("--help")});
    // The language is set back to True before the checks, so a failing check does not leave it
    // changed.
    QVERIFY(SettingsStore::WriteRegistryText(QStringLiteral("Language"), QStringLiteral("True")));
    // Both forms exit with 0, print nothing on standard error, and put the usage line first.
    for (const Result &r : {asked, option}) {
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.err.isEmpty());
        QCOMPARE(r.out.split(QLatin1Char('\n')).first(), firstLine);
        QVERIFY2(r.out.contains(listed), qPrintable(r.out));
        QVERIFY2(!r.out.contains(notListed), qPrintable(r.out));
    }
    // The two forms print identical text.
    QCOMPARE(option.out, asked.out);

    // Plain help, with the language back at True, starts with the general English usage line.
    const Result general = cli({QStringLiteral("help")});
    QCOMPARE(general.exitCode, 0);
    QVERIFY(general.out.startsWith(
        QStringLiteral("Usage: rq73tune-cli COMMAND [ARGUMENTS] [OPTIONS]\n")));
}

void TstCli::helpOfAnUnknownCommandGives1_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The unknown command reached through "help" and through "--help".
    QTest::newRow("help tune") << QStringList{QStringLiteral("help"), QStringLiteral("tune")};
    QTest::newRow("tune --help") << QStringList{QStringLiteral("tune"), QStringLiteral("--help")};
}

void TstCli::helpOfAnUnknownCommandGives1()
{
    QFETCH(QStringList, arguments);
    const Result r = cli(arguments);
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.out.isEmpty());
    // Standard error is compared in full: it lists all ten commands and then points to --help.
    QCOMPARE(r.err, QStringLiteral("rq73tune-cli: Unknown command: tune. The commands are: ports, "
                                   "read, write, verify, get, set, diff, show, align, help.\n"
                                   "Run \"rq73tune-cli --help\" for the commands and options.\n"));
}

void TstCli::unknownNameSuggestsTheClosest_data()
{
    // True gives English messages and False gives Chinese, as the last row shows.
    QTest::addColumn<QString>("language"); // the stored "Language"
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("letter missing") << "True"
                                    << "freq-adjst"
                                    << "Unknown value name: freq-adjst. Did you mean: freq-adjust?";
    QTest::newRow("letters swapped")
        << "True"
        << "usb.mid.hgih.power"
        << "Unknown value name: usb.mid.hgih.power. Did you mean: usb.mid.high.power?";
    // Both candidates are one slip away; the longer common start puts off before on.
    QTest::newRow("equally near, the longer common start first")
        << "True"
        << "sq.fm.3.of"
        << "Unknown value name: sq.fm.3.of. Did you mean: sq.fm.3.off, sq.fm.3.on?";
    // Capitals are matched against the lower-case name.
    QTest::newRow("capitals") << "True"
                              << "TX-TIME"
                              << "Unknown value name: TX-TIME. Did you mean: tx-time?";
    // When no name is near enough, the general hint is given instead of a suggestion.
    QTest::newRow("nothing near")
        << "True"
        << "wattage"
        << "Unknown value name: wattage. \"rq73tune-cli show FILE\" lists the names; word "
           "addresses run from 0 to 511.";
    QTest::newRow("Chinese") << "False"
                             << "freq-adjst"
                             << "未知的数值名称：freq-adjst。您是不是要找：freq-adjust？";
}

void TstCli::unknownNameSuggestsTheClosest()
{
    QFETCH(QString, language);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    writeFile(QStringLiteral("n.rdat"), pattern(0));
    // Each row's language is stored before the run.
    QVERIFY(SettingsStore::WriteRegistryText(QStringLiteral("Language"), language));
    const Result r = cli(
        {QStringLiteral("get"), typed, QStringLiteral("--file"), path(QStringLiteral("n.rdat"))});
    // The language is restored before the checks, so a failing check does not leave it changed.
    QVERIFY(SettingsStore::WriteRegistryText(QStringLiteral("Language"), QStringLiteral("True")));
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.out.isEmpty());
    // Only the first line of standard error is compared, with the program's name in front.
    QCOMPARE(r.err.split(QLatin1Char('\n')).first(), QStringLiteral("rq73tune-cli: ") + message);
}

void TstCli::closestNamesRanksTypingSlips_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("candidates");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QStringList>("expected");
    const QStringList words{QStringLiteral("read"),   QStringLiteral("write"),
                            QStringLiteral("verify"), QStringLiteral("ports"),
                            QStringLiteral("show"),   QStringLiteral("diff")};
    // An exact match is the only suggestion.
    QTest::newRow("exact") << "show" << words << 3 << QStringList{QStringLiteral("show")};
    QTest::newRow("one wrong letter")
        << "wrate" << words << 3 << QStringList{QStringLiteral("write")};
    // Swapping two neighbouring letters counts as a single slip.
    QTest::newRow("swap counts once")
        << "prots" << words << 3 << QStringList{QStringLiteral("ports")};
    // "shaq" is two slips from "show", too many for so short a name, so nothing is suggested.
    QTest::newRow("short name, two slips") << "shaq" << words << 3 << QStringList();
    // "veri" is far from every name but begins "verify", so the prefix is offered.
    QTest::newRow("prefix when nothing is near")
        << "veri" << words << 3 << QStringList{QStringLiteral("verify")};
    // post and ports are one slip away, parts two; among equals the longer common start wins.
    QTest::newRow("only the nearest")
        << "porst"
        << QStringList{QStringLiteral("parts"), QStringLiteral("post"), QStringLiteral("ports")}
        << 3 << QStringList{QStringLiteral("ports"), QStringLiteral("post")};
    // All three candidates are one slip from "rod". With limit 2 the row expects red and rid, the
    // first two in the order given, and not rad, which would sort first.
    QTest::newRow("limit") << "rod"
                           << QStringList{QStringLiteral("red"), QStringLiteral("rid"),
                                          QStringLiteral("rad")}
                           << 2 << QStringList{QStringLiteral("red"), QStringLiteral("rid")};
    // An empty typed name suggests nothing.
    QTest::newRow("empty") << "" << words << 3 << QStringList();
}

void TstCli::closestNamesRanksTypingSlips()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, candidates);
    QFETCH(int, limit);
    QFETCH(QStringList, expected);
    // closestNames is called directly in this process, without running the program.
    QCOMPARE(closestNames(typed, candidates, limit), expected);
}

#ifdef RQ73_WITH_RADIO
void TstCli::messagesFollowTheStoredLanguage()
{
    // Both runs below happen with the stored language set to Chinese.
    QVERIFY(SettingsStore::WriteRegistryText(QStringLiteral("Language"), QStringLiteral("False")));
    // none.rdat is never created, so the run fails with exit code 3 on the missing file.
    const Result chinese = cli({QStringLiteral("write"), path(QStringLiteral("none.rdat"))});
    const Result help = cli({QStringLiteral("--help")});
    // The language is restored before the checks, so a failing check does not leave it changed.
    QVERIFY(SettingsStore::WriteRegistryText(QStringLiteral("Language"), QStringLiteral("True")));
    QCOMPARE(chinese.exitCode, 3);
    QVERIFY2(chinese.err.contains(QStringLiteral("不存在")), qPrintable(chinese.err));
    QCOMPARE(help.exitCode, 0);
    QVERIFY2(help.out.contains(QStringLiteral("用法")), qPrintable(help.out));

    // After the restore, the same error comes in English.
    const Result english = cli({QStringLiteral("write"), path(QStringLiteral("none.rdat"))});
    QVERIFY(english.err.contains(QStringLiteral("does not exist")));
}
#endif

// Builds main() with a QCoreApplication and no GUI. The moc file is included because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TstCli)
#include "tst_cli.moc"
