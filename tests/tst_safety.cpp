/*
 * Exercises the radio program's backups, compare, verify, safe write and transfer log with QtTest.
 * Some tests drive BackupStore alone against real files; others drive a full main window talking
 * to a SimulatedRadio registered as a COM port. Each program-driven test builds a Program fixture
 * and queues answers for the modal windows it expects, with whenModal or ModalScript. It then
 * triggers a menu action, toolbar action or button whose modal loops those answers drive. Settings
 * live under the test's temporary folder: init clears them and deletes the backups folder before
 * each test, and cleanup checks that every queued answer was used.
 */
#include "appstate.h"
#include "backupstore.h"
#include "datafile.h"
#include "eventwait.h"
#include "formbackups.h"
#include "formcompare.h"
#include "formtune.h"
#include "formtunesq.h"
#include "imagecompare.h"
#include "imagesession.h"
#include "mdiformmain.h"
#include "modalhelper.h"
#include "radioimage.h"
#include "radiowords.h"
#include "savelogbutton.h"
#include "settingsstore.h"
#include "simulatedradio.h"
#include "testdata.h"
#include "testprogram.h"
#include "testsettings.h"
#include "translations.h"
#include "txtime.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {

// The COM port the simulated radio is registered on in every program-driven test; the log test
// expects the log header to name it as COM4.
constexpr int RadioPort = 4;
// A port number that settings map to a device path that does not exist, used to make opening the
// port fail.
constexpr int MissingPort = 5;

// A fresh program talking to COM port RadioPort, its backups in a folder of the test's own.
struct Program : TestProgram
{
    // The setup lambda points the new window at backupFolder; english picks the language the
    // program starts in.
    explicit Program(const QString &backupFolder, bool english = true)
        : TestProgram(RadioPort, english, [&](MDIFormMain &w) { w.setBackupFolder(backupFolder); })
    {}

    // Shortcut to the window's session, which holds the image, its transmit time and the file it
    // came from.
    ImageSession &session() { return window->session(); }

    // The program's notes have a panel of their own, beside the four that stay in view.
    QString statusMessage() const
    {
        return window->statusBar()->findChild<QLabel *>(QStringLiteral("NotePanel"))->text();
    }
};

QByteArray patternMemory()
{
    // The simulated radio's memory for the read tests; backupAfterEachRead checks that word 200 of
    // it is not zero, so a read that copied nothing would be caught.
    return TestData::patternBytes(53, 7);
}

bool resultShown(QWidget *process)
{
    // A transfer window counts as finished once its TextShow line edit is visible; isVisibleTo
    // judges this relative to the window, not the screen.
    return process->findChild<QLineEdit *>(QStringLiteral("TextShow"))->isVisibleTo(process);
}

// Waits for the transfer window to show its result, hands it to look, then closes it.
void closeProcessWhenDone(std::function<void(QWidget *)> look = {}, QWidget *ignore = nullptr)
{
    // The handler is queued before the caller starts the transfer. The wait is capped at 30 s and
    // its result is ignored, so a transfer that never finishes still gets its window closed, and
    // the caller's own checks catch it.
    whenModal(
        [look](QWidget *process) {
            (void)waitUntil([&] { return resultShown(process); }, 30000);
            // look runs while the result is still on screen, so it can read the window's widgets
            // and count files written before the close.
            if (look)
                look(process);
            process->close();
        },
        ignore);
}

// Answers the tune windows' question with OK, closes the transfer window once done and the
// success message with OK.
void answerButtonRead()
{
    // Three windows are answered in turn: the tune window's question, the transfer window it
    // opens, and the success box the transfer window opens. Each handler is queued before the
    // click that opens its window, because that click runs the window's modal loop and returns
    // only once the window closes.
    whenModal([](QWidget *modal) {
        auto *ask = qobject_cast<QMessageBox *>(modal);
        QVERIFY(ask);
        // Queued with ask as the window to pass over, so it acts on the transfer window that opens
        // after the OK below, not on the question box.
        whenModal(
            [](QWidget *process) {
                (void)waitUntil([&] { return resultShown(process); }, 30000);
                // The success box appears over the transfer window, so its answer is queued with
                // process as the window to pass over, before process is closed.
                whenModal(
                    [](QWidget *done) {
                        qobject_cast<QMessageBox *>(done)->button(QMessageBox::Ok)->click();
                    },
                    process);
                process->close();
            },
            ask);
        // Clicking OK is what starts the read; the handlers queued above answer the windows it
        // opens.
        ask->button(QMessageBox::Ok)->click();
    });
}

// Verify's two windows: the transfer window, closed once done, then the result.
// The verdict shows in the transfer window; with differences, its button opens the list.
void answerVerify(std::function<void(QWidget *)> lookAtProcess,
                  std::function<void(FormCompare *)> lookAtDifferences = {})
{
    // Verify reuses the transfer window: lookAtProcess sees it with the verdict shown, and only
    // then is the differences list examined.
    closeProcessWhenDone([lookAtProcess, lookAtDifferences](QWidget *process) {
        if (lookAtProcess)
            lookAtProcess(process);
        auto *details = process->findChild<QPushButton *>(QStringLiteral("CommandDetails"));
        // Ties the Details button to the caller's expectation: passing lookAtDifferences asserts
        // that differences were found, and leaving it empty asserts that none were.
        QCOMPARE(details->isVisibleTo(process), bool(lookAtDifferences));
        if (!lookAtDifferences)
            return;
        // The FormCompare window is accepted after the look, so its modal loop ends and the click
        // below returns.
        whenModal(
            [lookAtDifferences](QWidget *modal) {
                auto *form = qobject_cast<FormCompare *>(modal);
                QVERIFY(form);
                lookAtDifferences(form);
                form->accept();
            },
            process);
        details->click();
    });
}

QStringList filesIn(const QString &folder)
{
    // Lists only .rdat files, sorted by name; for backup names that is also time-stamp order.
    // Files with other suffixes in the folder are not counted.
    return QDir(folder).entryList({QStringLiteral("*.rdat")}, QDir::Files, QDir::Name);
}

// Returns the file's lines decoded as UTF-8, or an empty list when the file cannot be opened.
QStringList fileLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // A trailing newline would leave one empty string after split; dropping it lets an exported
    // file be compared line for line with lists that have no empty last entry.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Time stamps on one fixed day at 14:15, so expected file names can be written out in full; for
// example at(7, 42) gives the 14-15-07-042 part of a name.
QDateTime at(int second, int ms = 0)
{
    return QDateTime(QDate(2026, 12, 10), QTime(14, 15, second, ms));
}

} // namespace

// QtTest runs the private slots in order, calling init before and cleanup after each, and each
// _data slot supplies rows for the slot of the same name.
class TstSafety : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    // Fails the current test if any handler queued with whenModal or ModalScript was left unused,
    // so a window that never opened is noticed.
    void cleanup() { ModalHelper::verifyAllAnswered(); }

    // The backup folder's rules, on real files.
    void backupNames_data();
    void backupNames();
    void backupNeverOverwrites();
    void backupCapRemovesOldestOnly();
    void storedLimit_data();
    void storedLimit();
    void backupFolderUnwritable();

    // Backups through the program, against the simulated radio.
    void backupAfterEachRead_data();
    void backupAfterEachRead();
    void noBackupAfterFailedRead_data();
    void noBackupAfterFailedRead();
    void failedBackupKeepsRead();
    void backupsWindowListsAndOpens();
    void backupsWindowShowsFolder();
    void saveOverOtherData_data();
    void saveOverOtherData();
    void safeWrite_data();
    void safeWrite();

    // Naming and comparing.
    void wordNames_data();
    void wordNames();
    void differencesAreWordByWord();
    void compareNamesBothWindows_data();
    void compareNamesBothWindows();
    void compareUnreadableFileChangesNothing();

    // Verify.
    void verifyFindsChangedWord();
    void verifyIdentical();
    void verifyCoversWhatTheReadCovers();

    // The transfer log.
    void logFileEqualsList();

    // Texts and names of the new windows.
    void windowsNameEveryControl_data();
    void windowsNameEveryControl();

private:
    // Backups go to a folder inside the temporary directory; init removes it, so each test starts
    // with no backups.
    QString backupFolder() const { return m_dir.filePath(QStringLiteral("backups")); }

    // One temporary directory for the whole run, checked in initTestCase; it holds the settings,
    // the backups and every file the tests write.
    QTemporaryDir m_dir;
};

void TstSafety::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Points the program's settings at the temporary folder, so the tests neither read nor change
    // the user's own settings.
    isolateSettings(m_dir.path());
}

void TstSafety::init()
{
    // Cleared before each test, so a limit, port mapping or path stored by an earlier test does
    // not carry over.
    SettingsStore::openSettings().clear();
    QDir(backupFolder()).removeRecursively();
}

// Each row pairs a file name with whether BackupStore::parse accepts it as a backup name, and if
// so the kind and sequence it should yield; rejected rows carry placeholder kind and sequence
// values that are never compared.
void TstSafety::backupNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ours");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("sequence");
    const int full = int(BackupStore::Kind::FullRead);
    const int squelch = int(BackupStore::Kind::SquelchRead);
    QTest::newRow("full") << "2026-12-10_14-15-07-042_full-read.rdat" << true << full << 1;
    QTest::newRow("squelch") << "2026-12-10_14-15-07-042_squelch-read.rdat" << true << squelch << 1;
    QTest::newRow("second") << "2026-12-10_14-15-07-042_full-read_2.rdat" << true << full << 2;
    QTest::newRow("user file") << "my radio.rdat" << false << full << 0;
    QTest::newRow("other kind") << "2026-12-10_14-15-07-042_write.rdat" << false << full << 0;
    QTest::newRow("other suffix") << "2026-12-10_14-15-07-042_full-read.txt" << false << full << 0;
    // An explicit _1 is rejected: the first file for a time stamp has no suffix, so only _2 and up
    // are valid sequence suffixes.
    QTest::newRow("sequence one") << "2026-12-10_14-15-07-042_full-read_1.rdat" << false << full
                                  << 0;
    // A day that does not exist in its month must be rejected, so parsing checks the date and not
    // only the digit pattern.
    QTest::newRow("no such day") << "2026-02-30_14-15-07-042_full-read.rdat" << false << full << 0;
}

void TstSafety::backupNames()
{
    QFETCH(QString, name);
    QFETCH(bool, ours);
    QFETCH(int, kind);
    QFETCH(int, sequence);
    // An accepted name must also round-trip: fileName on the parsed parts rebuilds exactly the
    // same name, as the last compare checks.
    const std::optional<BackupStore::Entry> entry = BackupStore::parse(name);
    QCOMPARE(entry.has_value(), ours);
    if (!ours)
        return;
    // Every accepted row uses second 7 and millisecond 42, so one expected time fits all of them.
    QCOMPARE(entry->taken, at(7, 42));
    QCOMPARE(static_cast<int>(entry->kind), kind);
    QCOMPARE(entry->sequence, sequence);
    QCOMPARE(BackupStore::fileName(entry->taken, entry->kind, entry->sequence), name);
}

// Two saves with the same kind and time stamp: the second must get a _2 name rather than replace
// the first file.
void TstSafety::backupNeverOverwrites()
{
    const BackupStore store(backupFolder());
    RadioImage first, second;
    first.WriteImageWord(0, 11);
    second.WriteImageWord(0, 22);
    const BackupStore::SaveResult a = store.save(first, 5, BackupStore::Kind::FullRead, at(1), 200);
    const BackupStore::SaveResult b
        = store.save(second, 7, BackupStore::Kind::FullRead, at(1), 200);
    QVERIFY(a.ok());
    QVERIFY(b.ok());
    QVERIFY(a.path != b.path);
    QCOMPARE(filesIn(backupFolder()), QStringList({"2026-12-10_14-15-01-000_full-read.rdat",
                                                   "2026-12-10_14-15-01-000_full-read_2.rdat"}));

    // The first file still holds the first image, byte for byte.
    QFile file(a.path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The checks below show the file layout. The first 16 bytes are the header text, word 0
    // follows as four little-endian bytes (11 is 0b000000), and the file ends with the transmit
    // time passed to save (5) in the same form.
    QCOMPARE(bytes.size(), 2068);
    QCOMPARE(bytes.left(20), QByteArray("RQ73 DT Ver1.0.7") + QByteArray::fromHex("0b000000"));
    QCOMPARE(bytes.right(4), QByteArray::fromHex("05000000"));
    QCOMPARE(store.entries().size(), 2);
    // entries() lists newest first; with equal time stamps, the _2 file counts as newer and comes
    // first.
    QCOMPARE(store.entries().first().path, b.path);
}

// Five saves with a limit of 3 must remove exactly the two oldest backups, whatever their kind,
// and must leave the user's own file alone.
void TstSafety::backupCapRemovesOldestOnly()
{
    QVERIFY(QDir().mkpath(backupFolder()));
    // Files the technician put there are neither counted nor removed.
    const QString own = backupFolder() + QStringLiteral("/before repair.rdat");
    QFile mine(own);
    QVERIFY(mine.open(QIODevice::WriteOnly));
    mine.write("kept");
    mine.close();

    const BackupStore store(backupFolder());
    RadioImage image;
    QStringList removed;
    // Saves at seconds 10 to 14, alternating full and squelch kinds; across the five saves, the
    // files at seconds 10 and 11 are removed, in that order.
    for (int s = 0; s < 5; ++s) {
        const auto kind = s % 2 ? BackupStore::Kind::SquelchRead : BackupStore::Kind::FullRead;
        // The last argument caps how many backups the folder keeps.
        const BackupStore::SaveResult r = store.save(image, 5, kind, at(10 + s), 3);
        QVERIFY(r.ok());
        removed += r.removed;
    }
    QCOMPARE(removed.size(), 2);
    QVERIFY(removed.first().endsWith(QStringLiteral("14-15-10-000_full-read.rdat")));
    QVERIFY(removed.last().endsWith(QStringLiteral("14-15-11-000_squelch-read.rdat")));
    QCOMPARE(filesIn(backupFolder()),
             QStringList({"2026-12-10_14-15-12-000_full-read.rdat",
                          "2026-12-10_14-15-13-000_squelch-read.rdat",
                          "2026-12-10_14-15-14-000_full-read.rdat", "before repair.rdat"}));
    // entries() skips the user's file and orders newest first: seconds 14, 13, 12.
    const QList<BackupStore::Entry> entries = store.entries();
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries.at(0).taken, at(14));
    QCOMPARE(entries.at(2).taken, at(12));
    QCOMPARE(entries.at(1).kind, BackupStore::Kind::SquelchRead);
    // size is the file's size in bytes, the same 2068 as any saved image.
    QCOMPARE(entries.at(1).size, 2068);
}

// Rows for what BackupStore::storedLimit returns for the text stored under BackupLimit. A positive
// number is used as is; nothing, zero, a negative number or text all give 200.
void TstSafety::storedLimit_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("limit");
    QTest::newRow("nothing") << QString() << 200;
    QTest::newRow("ten") << "10" << 10;
    QTest::newRow("one") << "1" << 1;
    QTest::newRow("zero") << "0" << 200;
    QTest::newRow("negative") << "-4" << 200;
    QTest::newRow("text") << "many" << 200;
}

void TstSafety::storedLimit()
{
    QFETCH(QString, stored);
    QFETCH(int, limit);
    // A null stored value leaves the setting unwritten, which init's clear guarantees.
    if (!stored.isNull())
        QVERIFY(SettingsStore::WriteRegistryText(QStringLiteral("BackupLimit"), stored));
    QCOMPARE(BackupStore::storedLimit(), limit);
}

void TstSafety::backupFolderUnwritable()
{
    // A file where the folder should be: the folder cannot be made.
    const QString blocker = m_dir.filePath(QStringLiteral("blocker"));
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // The backups path runs through a plain file, so the folder cannot be created; save must
    // report failure with a message and leave no entries.
    const BackupStore store(blocker + QStringLiteral("/backups"));
    const BackupStore::SaveResult r
        = store.save(RadioImage(), 5, BackupStore::Kind::FullRead, at(1), 200);
    QVERIFY(!r.ok());
    QVERIFY(!r.errorText.isEmpty());
    QVERIFY(store.entries().isEmpty());
}

// Every way of starting a read must leave exactly one backup, named with the kind the read
// covered: the squelch window makes a squelch read, all others make full reads.
void TstSafety::backupAfterEachRead_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("kind");
    QTest::newRow("menu") << "menu"
                          << "full-read";
    QTest::newRow("toolbar") << "toolbar"
                             << "full-read";
    QTest::newRow("tune data window") << "tune"
                                      << "full-read";
    QTest::newRow("squelch window") << "squelch"
                                    << "squelch-read";
}

void TstSafety::backupAfterEachRead()
{
    QFETCH(QString, command);
    QFETCH(QString, kind);
    SimulatedRadio radio;
    // The radio gets known contents before its port is registered.
    radio.memory() = patternMemory();
    QVERIFY(radio.registerAsComPort(RadioPort));
    Program p(backupFolder());
    // A transmit time other than the start-up one, without an unsaved change to ask about.
    p.session().startWith(RadioImage(), 9);

    // The backup is there while the transfer window still shows its result.
    qsizetype whileOpen = -1;
    // Set only on the menu and toolbar paths, where closeProcessWhenDone runs; the tune paths
    // answer through answerButtonRead and leave it at -1, which skips the check below.
    auto countBackups = [&](QWidget *) { whileOpen = filesIn(backupFolder()).size(); };
    if (command == QStringLiteral("menu")) {
        closeProcessWhenDone(countBackups);
        p.window->findChild<QAction *>(QStringLiteral("MenuRead"))->trigger();
    } else if (command == QStringLiteral("toolbar")) {
        closeProcessWhenDone(countBackups);
        // The toolbar action is found by its own object name, which differs from the menu
        // action's.
        p.window->findChild<QAction *>(QStringLiteral("读取"))->trigger();
    } else if (command == QStringLiteral("tune")) {
        p.window->openFormTune();
        answerButtonRead();
        // answerButtonRead is queued first, because this click opens the question box and blocks
        // until it is answered.
        p.window->formTune()->findChild<QPushButton *>(QStringLiteral("CommandRead"))->click();
    } else {
        p.window->openFormTuneSq();
        answerButtonRead();
        p.window->formTuneSq()->findChild<QPushButton *>(QStringLiteral("CommandRead"))->click();
    }
    // holdsRadioWords compares the session's image with the radio's memory over the words the
    // given transfer kind reads.
    QVERIFY(holdsRadioWords(p.session().image(), radio,
                            kind == QStringLiteral("squelch-read") ? TransferKind::SquelchRead
                                                                   : TransferKind::FullRead));
    if (whileOpen >= 0)
        QCOMPARE(whileOpen, 1);

    const QStringList names = filesIn(backupFolder());
    QCOMPARE(names.size(), 1);
    QVERIFY2(names.first().endsWith(QStringLiteral("_") + kind + QStringLiteral(".rdat")),
             qPrintable(names.first()));
    // The note names the backup file alone, without its folder.
    QCOMPARE(p.statusMessage(), QStringLiteral("Backup saved: ") + names.first());

    // The backup holds the image the read produced, with the transmit time.
    RadioImage saved;
    std::int32_t txTime = 0;
    QVERIFY(ReadFromFile(backupFolder() + QLatin1Char('/') + names.first(), saved, txTime).ok());
    // The transmit time 9 set through startWith before the read is the one stored, so the backup
    // takes it from the session.
    QCOMPARE(txTime, 9);
    QVERIFY(saved == p.session().image());
    // Word 200 lies in the full read's ranges and is non-zero in the pattern, so an image left all
    // zero would fail here.
    QCOMPARE(saved.ReadImageWord(200), radio.memoryWord(200));
    QVERIFY(radio.memoryWord(200) != 0);
}

// Two ways a read can fail: the port cannot be opened, or the user closes the transfer window
// partway through.
void TstSafety::noBackupAfterFailedRead_data()
{
    QTest::addColumn<bool>("portMissing");
    QTest::newRow("port missing") << true;
    QTest::newRow("window closed midway") << false;
}

void TstSafety::noBackupAfterFailedRead()
{
    QFETCH(bool, portMissing);
    SimulatedRadio radio;
    radio.memory() = patternMemory();
    // A paced radio answers slowly enough that the transfer window can be closed after three
    // requests, before the read completes.
    radio.setPaced(true);
    QVERIFY(radio.registerAsComPort(RadioPort));
    // Maps the missing port number to a device path that does not exist, so opening it fails.
    SettingsStore::openSettings().setValue(QStringLiteral("Ports/COM%1").arg(MissingPort),
                                           QStringLiteral("/nonexistent/rq73-safety-port"));
    Program p(backupFolder());
    if (portMissing) {
        // Switching the state's port after the window is built makes this read use the missing
        // port.
        p.state.ComPortNumber = MissingPort;
        // The port's message comes up over the transfer window as soon as it shows; a busy
        // machine may let the transfer window be seen on its own first.
        const auto answerBox = [](QWidget *box) {
            QCOMPARE(box->objectName(), QStringLiteral("PortOpenFailure"));
            qobject_cast<QMessageBox *>(box)->button(QMessageBox::Ok)->click();
        };
        // The two windows can come in either order. The first handler checks which window it got
        // and queues the answer for the other one to match.
        whenModal([answerBox](QWidget *first) {
            if (first->objectName() == QLatin1String("FormProcess")) {
                // Guarded, because answering the port message may already close the transfer
                // window; the close is skipped if the window is gone.
                const QPointer<QWidget> process(first);
                whenModal(
                    [answerBox, process](QWidget *box) {
                        answerBox(box);
                        if (process)
                            process->close();
                    },
                    first);
                return;
            }
            // Otherwise the port message came first: a handler for the transfer window is queued
            // before the message is answered, then the message gets its OK.
            whenModal([](QWidget *process) { process->close(); });
            answerBox(first);
        });
    } else {
        // Closes the transfer window once the radio has received three requests, cutting the read
        // short.
        whenModal([&radio](QWidget *process) {
            (void)waitUntil([&] { return radio.requests().size() == 3; }, 10000);
            process->close();
        });
    }
    p.window->MenuRead_Click();
    // After a failed read the image must not hold the radio's words, and no backup or note may
    // appear.
    QVERIFY(!holdsRadioWords(p.session().image(), radio, TransferKind::FullRead));
    QVERIFY(filesIn(backupFolder()).isEmpty());
    QVERIFY(p.statusMessage().isEmpty());
}

// The backups path again runs through a plain file, so the read succeeds but its backup cannot be
// saved.
void TstSafety::failedBackupKeepsRead()
{
    SimulatedRadio radio;
    radio.memory() = patternMemory();
    QVERIFY(radio.registerAsComPort(RadioPort));
    const QString blocker = m_dir.filePath(QStringLiteral("not-a-folder"));
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    Program p(blocker + QStringLiteral("/backups"));

    p.window->openFormTune();
    QString success;
    // The same window sequence as answerButtonRead, but the success box's text is kept so the test
    // can check that a success was reported.
    whenModal([&success](QWidget *modal) {
        auto *ask = qobject_cast<QMessageBox *>(modal);
        whenModal(
            [&success](QWidget *process) {
                (void)waitUntil([&] { return resultShown(process); }, 30000);
                whenModal(
                    [&success](QWidget *done) {
                        auto *box = qobject_cast<QMessageBox *>(done);
                        success = box->text();
                        box->button(QMessageBox::Ok)->click();
                    },
                    process);
                process->close();
            },
            ask);
        ask->button(QMessageBox::Ok)->click();
    });
    p.window->formTune()->CommandRead_Click();
    // The read is reported as the success it was; the backup's failure shows in the status bar.
    QVERIFY(holdsRadioWords(p.session().image(), radio, TransferKind::FullRead));
    QVERIFY(!success.isEmpty());
    QCOMPARE(p.session().word(20), radio.memoryWord(20));
    QVERIFY2(p.statusMessage().startsWith(QStringLiteral("Backup not saved: ")),
             qPrintable(p.statusMessage()));
    // The failure note must carry a reason after its fixed prefix, not the prefix alone.
    QVERIFY(p.statusMessage().size() > QStringLiteral("Backup not saved: ").size());
}

void TstSafety::backupsWindowListsAndOpens()
{
    const BackupStore store(backupFolder());
    // Three backups at seconds 30, 31 and 32, with word 0 set to 100, 101 and 102 and transmit
    // times 2, 3 and 4; the middle one is a squelch read.
    for (int s = 0; s < 3; ++s) {
        RadioImage image;
        image.WriteImageWord(0, 100 + s);
        const auto kind = s == 1 ? BackupStore::Kind::SquelchRead : BackupStore::Kind::FullRead;
        QVERIFY(store.save(image, 2 + s, kind, at(30 + s), 200).ok());
    }
    Program p(backupFolder());
    // A file of the user's own that Save would write to.
    const QString own = m_dir.filePath(QStringLiteral("radio.rdat"));
    // Gives the session a file of the user's own, whose path must be dropped once a backup is
    // opened.
    QVERIFY(p.session().saveAs(own).ok());
    QCOMPARE(p.session().filePath(), own);

    QStringList dates, kinds, sizes;
    whenModal([&](QWidget *modal) {
        auto *form = qobject_cast<FormBackups *>(modal);
        QVERIFY(form);
        auto *list = form->findChild<QTreeWidget *>(QStringLiteral("ListBackups"));
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            dates << list->topLevelItem(i)->text(0);
            kinds << list->topLevelItem(i)->text(1);
            sizes << list->topLevelItem(i)->text(2);
        }
        // Row 1 is the second-newest backup, the squelch read at second 31.
        list->setCurrentItem(list->topLevelItem(1));
        whenModal(
            [](QWidget *ask) {
                // Opening a backup first asks the box named CoverQuestion; OK lets the open go
                // ahead.
                QCOMPARE(ask->objectName(), QStringLiteral("CoverQuestion"));
                qobject_cast<QMessageBox *>(ask)->button(QMessageBox::Ok)->click();
            },
            form);
        form->findChild<QPushButton *>(QStringLiteral("CommandOpen"))->click();
    });
    p.window->MenuBackups_Click();

    // The list is newest first, with times shown to the second and no milliseconds.
    QCOMPARE(dates,
             QStringList({"2026-12-10 14:15:32", "2026-12-10 14:15:31", "2026-12-10 14:15:30"}));
    QCOMPARE(kinds, QStringList({"Full read", "Squelch read", "Full read"}));
    QCOMPARE(sizes, QStringList(3, QStringLiteral("2068 bytes")));
    // The second newest was opened; the next Save asks for a name instead of writing over it.
    QCOMPARE(p.session().word(0), 101);
    QCOMPARE(p.session().tuneTxTime(), 3);
    QVERIFY(p.session().hasSource());
    QCOMPARE(p.session().fileName(), QStringLiteral("2026-12-10_14-15-31-000_squelch-read.rdat"));
    // The session keeps the backup's name for display but no path, so Save cannot write into the
    // backups folder.
    QVERIFY(p.session().filePath().isEmpty());
    QVERIFY(p.window->windowTitle().contains(p.session().fileName()));
}

// Save writes to the file last opened or saved. When the image no longer holds that file's data,
// it asks first, naming both, and keeps a copy of what it replaces.
void TstSafety::saveOverOtherData_data()
{
    QTest::addColumn<QString>("before");   // what happened after the file was opened
    QTest::addColumn<QString>("question"); // empty: Save asks nothing
    QTest::addColumn<QString>("answer");   // the button pressed

    // The question names the file and where the image's data came from; the New and read cases
    // differ only in that part.
    const QString read = QStringLiteral("Replace radio1.rdat with the data read from the radio?");
    const QString fresh = QStringLiteral("Replace radio1.rdat with the empty data of New?");
    QTest::newRow("opened") << "nothing" << QString() << QString();
    QTest::newRow("Open cancelled") << "cancelled open" << QString() << QString();
    // Every answer is tried after New and after a full read: Replace writes the file, Save As
    // writes other.rdat, and cancel writes nothing.
    for (const char *answer : {"ReplaceButton", "SaveAsButton", "cancel"}) {
        QTest::addRow("New, %s", answer) << "new" << fresh << answer;
        QTest::addRow("full read, %s", answer) << "read" << read << answer;
    }
    QTest::newRow("squelch read, Replace") << "squelch read" << read << "ReplaceButton";
    QTest::newRow("full read, Replace, Chinese")
        << "read" << QStringLiteral("用从对讲机读取的数据替换 radio1.rdat？") << "ReplaceButton";
    // A read cut short still changed the image, so Save asks the same question as after a complete
    // read.
    QTest::newRow("read cut short, Replace") << "partial read" << read << "ReplaceButton";
}

// Each row opens radio1.rdat and does the step named in before. It then triggers Save and checks
// what was asked, what each file holds and which backup was added.
void TstSafety::saveOverOtherData()
{
    QFETCH(QString, before);
    QFETCH(QString, question);
    QFETCH(QString, answer);
    SimulatedRadio radio;
    radio.memory() = patternMemory();
    // Only the partial read needs a paced radio, so its transfer window can be closed after three
    // requests.
    radio.setPaced(before == QStringLiteral("partial read"));
    QVERIFY(radio.registerAsComPort(RadioPort));

    const QString path = m_dir.filePath(QStringLiteral("radio1.rdat"));
    const QString other = m_dir.filePath(QStringLiteral("other.rdat"));
    QFile::remove(path);
    QFile::remove(other);
    RadioImage original;
    // Every word gets a value that differs from a fresh image, so any change to the file's
    // contents shows.
    for (int w = 0; w < RadioImage::WordCount; ++w)
        original.WriteImageWord(w, 5000 + w);
    QVERIFY(WriteToFile(path, original, 3).ok());
    // The file's exact bytes, kept to compare against the file afterwards and against its backup.
    const QByteArray originalBytes = DataFile::encode(original, 3);

    // Rows whose tag ends in Chinese run the program in Chinese; their question text is the
    // translated one.
    Program p(backupFolder(), !QByteArray(QTest::currentDataTag()).endsWith("Chinese"));
    {
        // Open's file dialog is given the path, and the box that follows is answered with OK.
        ModalScript script({chooseFile(path), press(QMessageBox::Ok)});
        p.window->findChild<QAction *>(QStringLiteral("MenuOpen"))->trigger();
        QVERIFY(script.allAnswered());
    }
    // A cancelled Open must leave the session tied to radio1.rdat, so Save asks nothing. other is
    // written before the trigger and removed after it, so the later existence check sees only a
    // Save As.
    if (before == QStringLiteral("cancelled open")) {
        ModalScript script({chooseFile(other), press(QMessageBox::Cancel)});
        QVERIFY(WriteToFile(other, RadioImage(), 5).ok());
        p.window->findChild<QAction *>(QStringLiteral("MenuOpen"))->trigger();
        QVERIFY(script.allAnswered());
        QFile::remove(other);
    } else if (before == QStringLiteral("new")) {
        p.window->findChild<QAction *>(QStringLiteral("MenuNew"))->trigger();
    } else if (before == QStringLiteral("read")) {
        closeProcessWhenDone();
        p.window->MenuRead_Click();
        QVERIFY(holdsRadioWords(p.session().image(), radio, TransferKind::FullRead));
    } else if (before == QStringLiteral("squelch read")) {
        p.window->openFormTuneSq();
        answerButtonRead();
        p.window->formTuneSq()->findChild<QPushButton *>(QStringLiteral("CommandRead"))->click();
        QVERIFY(holdsRadioWords(p.session().image(), radio, TransferKind::SquelchRead));
    } else if (before == QStringLiteral("partial read")) {
        whenModal([&radio](QWidget *process) {
            (void)waitUntil([&] { return radio.requests().size() == 3; }, 10000);
            process->close();
        });
        p.window->MenuRead_Click();
        QVERIFY(!holdsRadioWords(p.session().image(), radio, TransferKind::FullRead));
    }
    // Every window opened by the steps above must have been answered before Save's own script
    // starts.
    ModalHelper::verifyAllAnswered();
    // What Save would write: the encoded current image and transmit time, the expected contents of
    // radio1.rdat or other.rdat.
    const QByteArray shown = DataFile::encode(p.session().image(), p.session().tuneTxTime());
    const QStringList backupsBefore = filesIn(backupFolder());

    Seen seen;
    ModalScript script;
    if (!question.isEmpty()) {
        // Replace and Save As are pressed by their buttons' object names; seen records the box's
        // text and object name.
        Answer reply = answer == QStringLiteral("cancel") ? press(QMessageBox::Cancel, &seen)
                                                          : pressNamed(answer, &seen);
        // RQ73_SHOT_DIR=folder keeps a picture of the question for a look by eye.
        if (const QString shots = qEnvironmentVariable("RQ73_SHOT_DIR"); !shots.isEmpty())
            reply = [reply, shots](QWidget *box) {
                box->grab().save(
                    QDir(shots).filePath(QStringLiteral("replace-%1.png")
                                             .arg(QString::fromLatin1(QTest::currentDataTag()))));
                reply(box);
            };
        script.expect(reply);
        // Save As then shows a file dialog, which is answered with other.rdat.
        if (answer == QStringLiteral("SaveAsButton"))
            script.expect(chooseFile(other));
    }
    p.window->findChild<QAction *>(QStringLiteral("MenuSave"))->trigger();
    QVERIFY(script.allAnswered());
    QCOMPARE(script.unexpected(), QStringList());
    QCOMPARE(seen.text, question);
    if (!question.isEmpty())
        QCOMPARE(seen.objectName, QStringLiteral("ReplaceFile"));

    // With no question Save writes straight over the file; with a question only Replace does.
    const bool replaced = question.isEmpty() || answer == QStringLiteral("ReplaceButton");
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), replaced ? shown : originalBytes);
    QFile otherFile(other);
    QCOMPARE(otherFile.exists(), answer == QStringLiteral("SaveAsButton"));
    if (otherFile.exists()) {
        QVERIFY(otherFile.open(QIODevice::ReadOnly));
        QCOMPARE(otherFile.readAll(), shown);
        QCOMPARE(p.session().fileName(), QStringLiteral("other.rdat"));
    }

    // The file replaced with other data is in the backups folder as it was, byte for byte.
    QStringList added = filesIn(backupFolder());
    for (const QString &name : backupsBefore)
        added.removeAll(name);
    // Only Replace after the question backs up the file; a plain Save, Save As and cancel add no
    // backup.
    if (question.isEmpty() || !replaced) {
        QCOMPARE(added, QStringList());
        return;
    }
    QCOMPARE(added.size(), 1);
    QVERIFY2(added.first().endsWith(QStringLiteral("_replaced-file.rdat")),
             qPrintable(added.first()));
    QFile copy(backupFolder() + QLatin1Char('/') + added.first());
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), originalBytes);
    // The note is checked only in English, where its text is known here.
    if (p.state.LanguageIsEnglish)
        QCOMPARE(p.statusMessage(), QStringLiteral("Backup saved: ") + added.first());

    // Saved, the image is that file's data again: the next Save asks nothing.
    ModalScript none;
    p.window->findChild<QAction *>(QStringLiteral("MenuSave"))->trigger();
    QCOMPARE(none.unexpected(), QStringList());
    // The second Save wrote over the file again without another backup, so the count stays one
    // above the start.
    QCOMPARE(filesIn(backupFolder()).size(), backupsBefore.size() + 1);
}

// A write, by default: the radio is read and kept as a backup, the changes are shown, and only
// on Write is it written and read back. The bytes the radio received are the assertion.
void TstSafety::safeWrite_data()
{
    // Each row gives how the write is started, whether Write or Cancel is pressed in the preview,
    // the changes the preview must list, and the radio's expected request sequence.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("write");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("requests"); // operation per request: r read, w write

    // In these rows a full read is twelve read requests; Write from the menu adds twelve writes
    // and a read-back of twelve reads.
    const QString full12 = QString(12, QLatin1Char('r'));
    // The changes as the preview lists them, with the radio's value before the arrow and the
    // file's value after it; the first carries the keying note.
    const QStringList both{
        QStringLiteral("Frequency Adjust: 100 → -7   [keys the transmitter]"),
        QStringLiteral("PA Mic Deviation: 101 → 9"),
        QStringLiteral("SQ level 6 SQ On: 102 → 44"),
    };
    QTest::newRow("menu, Write") << "menu" << true << both
                                 << full12 + QString(12, QLatin1Char('w')) + full12;
    QTest::newRow("menu, Cancel") << "menu" << false << both << full12;
    // The TuneData write lists only the first two changes, and its write part is five requests
    // between two full reads.
    QTest::newRow("Write TuneData")
        << "tune" << true << both.mid(0, 2) << full12 + QStringLiteral("wwwww") + full12;
    // The squelch window reads, writes and reads back five requests each, and lists only the
    // squelch change.
    QTest::newRow("squelch window")
        << "squelch" << true << both.mid(2) << QStringLiteral("rrrrrwwwwwrrrrr");
    QTest::newRow("menu, Write, Chinese")
        << "menu" << true
        << QStringList{QStringLiteral("频率校准：100 → -7   [使发射机发射]"),
                       QStringLiteral("PA Mic灵敏度：101 → 9"),
                       QStringLiteral("SQ 等级 6 SQ开启：102 → 44")}
        << full12 + QString(12, QLatin1Char('w')) + full12;
}

void TstSafety::safeWrite()
{
    QFETCH(QString, entry);
    QFETCH(bool, write);
    QFETCH(QStringList, lines);
    QFETCH(QString, requests);

    SimulatedRadio radio;
    // A zeroed memory with three words set, so only those three differ from the file's image.
    radio.memory() = QByteArray(SimulatedRadio::MemorySize, '\0');
    radio.setMemoryWord(0, 100);
    radio.setMemoryWord(75, 101);
    radio.setMemoryWord(168, 102);
    QVERIFY(radio.registerAsComPort(RadioPort));
    const QByteArray radioBefore = radio.memory();
    // The radio's values for words 0, 75 and 168, in that order.
    const qint32 before[] = {100, 101, 102};

    // A file whose values differ from the radio's in three words, one of which keys.
    RadioImage image;
    image.WriteImageWord(0, -7);
    image.WriteImageWord(75, 9);
    image.WriteImageWord(168, 44);
    const QString path = m_dir.filePath(QStringLiteral("new.rdat"));
    QVERIFY(WriteToFile(path, image, 5).ok());
    const bool english = !QByteArray(QTest::currentDataTag()).endsWith("Chinese");
    Program p(backupFolder(), english);
    {
        ModalScript script({chooseFile(path), press(QMessageBox::Ok)});
        p.window->findChild<QAction *>(QStringLiteral("MenuOpen"))->trigger();
        QVERIFY(script.allAnswered());
    }
    // Safe write is on with the cleared settings of init.
    QVERIFY(ImageSession::safeWriteEnabled());

    QString summary, backupNote, report, reportName;
    QStringList shown;
    ModalScript script;
    // The preview is the first window: its texts are kept for the checks below, and Write or
    // Cancel is pressed by object name.
    script.expect([&](QWidget *modal) {
        QCOMPARE(modal->objectName(), QStringLiteral("FormWritePreview"));
        summary = modal->findChild<QLabel *>(QStringLiteral("LabelSummary"))->text();
        backupNote = modal->findChild<QLabel *>(QStringLiteral("LabelBackup"))->text();
        auto *list = modal->findChild<QListWidget *>(QStringLiteral("ListChanges"));
        for (int i = 0; i < list->count(); ++i)
            shown << list->item(i)->text();
        // RQ73_SHOT_DIR=folder keeps a picture of the preview for a look by eye.
        if (const QString shots = qEnvironmentVariable("RQ73_SHOT_DIR"); !shots.isEmpty())
            modal->grab().save(
                QDir(shots).filePath(QStringLiteral("preview-%1.png")
                                         .arg(QString::fromLatin1(QTest::currentDataTag()))));
        modal
            ->findChild<QPushButton *>(write ? QStringLiteral("CommandWrite")
                                             : QStringLiteral("CommandCancel"))
            ->click();
    });
    // After Write a second box reports the outcome; its object name and text are kept.
    if (write) {
        script.expect([&](QWidget *modal) {
            reportName = modal->objectName();
            report = qobject_cast<QMessageBox *>(modal)->text();
            qobject_cast<QMessageBox *>(modal)->button(QMessageBox::Ok)->click();
        });
    }
    if (entry == QStringLiteral("menu")) {
        p.window->findChild<QAction *>(QStringLiteral("MenuWrite"))->trigger();
    } else if (entry == QStringLiteral("tune")) {
        p.window->openFormTune();
        p.window->formTune()->findChild<QPushButton *>(QStringLiteral("CommandWrite"))->click();
    } else {
        p.window->openFormTuneSq();
        p.window->formTuneSq()->findChild<QPushButton *>(QStringLiteral("CommandWrite"))->click();
    }
    QVERIFY(script.allAnswered());
    QCOMPARE(script.unexpected(), QStringList());

    QString operations;
    for (const SimulatedRadio::Request &r : radio.requests())
        operations += r.operation == 4 ? QLatin1Char('r') : QLatin1Char('w');
    QCOMPARE(operations, requests);
    QCOMPARE(shown, lines);
    QCOMPARE(summary,
             english
                 ? QStringLiteral("The write changes %1 value(s) in the radio.").arg(lines.size())
                 : QStringLiteral("本次写入将改变对讲机中的 %1 个值。").arg(lines.size()));
    // The remaining checks use English texts, so Chinese rows stop here.
    if (!english)
        return;

    // The radio's data before the write, in the backups folder and named in the preview.
    const QStringList backups = filesIn(backupFolder());
    QCOMPARE(backups.size(), 1);
    QVERIFY2(backups.first().endsWith(QStringLiteral("_before-write.rdat")),
             qPrintable(backups.first()));
    QCOMPARE(backupNote, QStringLiteral("The radio's data as it is now is kept in the backup %1.")
                             .arg(backups.first()));
    RadioImage kept;
    std::int32_t tx = 0;
    QVERIFY(ReadFromFile(backupFolder() + QLatin1Char('/') + backups.first(), kept, tx).ok());
    // A squelch write reads only the squelch table first.
    const bool squelchOnly = entry == QStringLiteral("squelch");
    // Words 0 and 75 lie outside the squelch table, so a squelch backup holds zero there, while
    // word 168 holds the radio's 102.
    QCOMPARE(kept.ReadImageWord(0), squelchOnly ? 0 : before[0]);
    QCOMPARE(kept.ReadImageWord(75), squelchOnly ? 0 : before[1]);
    QCOMPARE(kept.ReadImageWord(168), before[2]);

    // After Cancel the radio's memory must be unchanged, byte for byte.
    if (!write) {
        QCOMPARE(radio.memory(), radioBefore);
        return;
    }
    QCOMPARE(reportName, QStringLiteral("SafeWriteDone"));
    QCOMPARE(report, QStringLiteral("Written and checked: the radio holds every value of this "
                                    "write.\n\nThe radio's data before the write is in the backup "
                                    "%1.")
                         .arg(backups.first()));
    // Word 0 is written by the menu and tune writes but not by the squelch window; word 168 is
    // written by the menu and squelch writes but not by TuneData.
    QCOMPARE(radio.memoryWord(0), entry == QStringLiteral("squelch") ? 100 : -7);
    QCOMPARE(radio.memoryWord(168), entry == QStringLiteral("tune") ? 102 : 44);
}

// Records every URL QDesktopServices is asked to open, so the test sees the folder request without
// starting a file manager.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls.append(url); }
};

void TstSafety::backupsWindowShowsFolder()
{
    UrlCatcher catcher;
    // The handler's slot is named by string and must be a slot taking a QUrl, as open is.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    Program p(backupFolder());
    // With no backups the Open button is disabled; the Folder button asks to show the backups
    // folder, then the window is rejected.
    whenModal([](QWidget *modal) {
        auto *form = qobject_cast<FormBackups *>(modal);
        QVERIFY(!form->findChild<QPushButton *>(QStringLiteral("CommandOpen"))->isEnabled());
        form->findChild<QPushButton *>(QStringLiteral("CommandFolder"))->click();
        form->reject();
    });
    p.window->MenuBackups_Click();
    // Unset before the checks, because a failing compare returns at once and would otherwise leave
    // the handler installed for later tests.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(catcher.urls, QList<QUrl>({QUrl::fromLocalFile(backupFolder())}));
    // Showing the folder creates it, since init had removed it.
    QVERIFY(QFileInfo(backupFolder()).isDir());
    QVERIFY(p.session().filePath().isEmpty());
}

// Rows of word numbers with their English and Chinese names; words that no window shows get an
// empty name in both languages.
void TstSafety::wordNames_data()
{
    QTest::addColumn<int>("word");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("chinese");
    QTest::newRow("frequency") << 0 << "Frequency Adjust"
                               << "频率校准";
    QTest::newRow("usb power") << 90 << "USB Mid Band High Power"
                               << "USB 中频段高功率";
    QTest::newRow("usb deviation") << 91 << "USB Mid Band High Power Tx Deviation"
                                   << "USB 中频段高功率 发射频偏";
    QTest::newRow("fm power") << 16 << "FM Low Band Low Power"
                              << "FM 低频段低功率";
    QTest::newRow("volume") << 76 << "USB Volume"
                            << "USB喇叭音量";
    QTest::newRow("fm asq") << 129 << "FM level 1 ASQ Off"
                            << "FM 等级 1 ASQ关闭";
    QTest::newRow("sq level") << 169 << "SQ level 6 SQ Off"
                              << "SQ 等级 6 SQ关闭";
    QTest::newRow("sq1 on") << 158 << "SQ level 1 SQ On"
                            << "SQ 等级 1 SQ开启";
    QTest::newRow("am level") << 274 << "AM level 15 ASQ On"
                              << "AM 等级 15 ASQ开启";
    QTest::newRow("am reference") << 276 << "AM reference ASQ On"
                                  << "AM 参考 ASQ开启";
    QTest::newRow("fm reference") << 279 << "FM reference ASQ Off"
                                  << "FM 参考 ASQ关闭";
    QTest::newRow("gap") << 5 << ""
                         << "";
    QTest::newRow("beyond the windows") << 300 << ""
                                        << "";
}

// Each row checks both languages, then English is restored so later tests see English texts.
void TstSafety::wordNames()
{
    QFETCH(int, word);
    QFETCH(QString, english);
    QFETCH(QString, chinese);
    Translations translations;
    translations.apply(true);
    QCOMPARE(ImageCompare::wordName(word), english);
    translations.apply(false);
    QCOMPARE(ImageCompare::wordName(word), chinese);
    translations.apply(true);
}

// a and b differ only at words 0, 300 and 511; word 10 is equal in both and must not be listed.
void TstSafety::differencesAreWordByWord()
{
    RadioImage a, b;
    b.WriteImageWord(0, -3);
    b.WriteImageWord(300, 5);
    b.WriteImageWord(511, 0x7FFFFFFF);
    a.WriteImageWord(10, 1);
    b.WriteImageWord(10, 1);
    using D = ImageCompare::Difference;
    // Differences come in word order, each with the word number, a's value and b's value.
    QCOMPARE(ImageCompare::differences(a, b),
             QList<D>({{0, 0, -3}, {300, 0, 5}, {511, 0, 0x7FFFFFFF}}));
    // The bounds limit the comparison to words 1 through 300, both ends included, which drops
    // words 0 and 511.
    QCOMPARE(ImageCompare::differences(a, b, 1, 300), QList<D>({{300, 0, 5}}));
    QVERIFY(ImageCompare::differences(a, a).isEmpty());
    // A word with no name is described by its number.
    QCOMPARE(ImageCompare::describe(D{300, 0, 5}), QStringLiteral("Word 300: 0 → 5"));
    QCOMPARE(ImageCompare::describe(D{0, 0, -3}), QStringLiteral("Frequency Adjust: 0 → -3"));
}

void TstSafety::compareNamesBothWindows_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("English") << true
                             << QStringList({"USB Mid Band High Power: 55 → 60",
                                             "SQ level 6 SQ Off: 120 → 118", "Word 300: 0 → 7"});
    QTest::newRow("Chinese") << false
                             << QStringList({"USB 中频段高功率：55 → 60",
                                             "SQ 等级 6 SQ关闭：120 → 118", "字 300：0 → 7"});
}

// The compare window lists the differences between the session's image and a file, named in the
// current language, while the session stays as it was.
void TstSafety::compareNamesBothWindows()
{
    QFETCH(bool, english);
    QFETCH(QStringList, expected);
    Program p(backupFolder(), english);
    RadioImage mine;
    mine.WriteImageWord(90, 55);
    mine.WriteImageWord(169, 120);
    mine.WriteImageWord(200, 44);
    // The start-up transmit time is used so that nothing but the three changed words differs.
    p.session().startWith(mine, TxTime::StartUpIndex);
    p.session().showFileName(QStringLiteral("mine.rdat"));

    // other starts as a copy of the session's image and changes three words; word 300 has no name,
    // and word 200 is the same in both.
    RadioImage other = p.session().image();
    other.WriteImageWord(90, 60);
    other.WriteImageWord(169, 118);
    other.WriteImageWord(300, 7);
    const QString path = m_dir.filePath(QStringLiteral("other.rdat"));
    QVERIFY(WriteToFile(path, other, 5).ok());
    const RadioImage before = p.session().image();

    QStringList lines;
    QString summary, title;
    const QString exported = m_dir.filePath(QStringLiteral("compare.txt"));
    whenModal([&](QWidget *modal) {
        auto *form = qobject_cast<FormCompare *>(modal);
        QVERIFY(form);
        title = form->windowTitle();
        summary = form->summary();
        lines = form->lines();
        // exportTo writes the summary as the first line and the listed lines after it, as the
        // fileLines check below expects.
        QVERIFY(form->exportTo(exported));
        form->accept();
    });
    p.window->compareWithFile(path);

    QCOMPARE(title, english ? QStringLiteral("Compare With File") : QStringLiteral("与文件比较"));
    // The summary names the file with the platform's separators and contains the count 3.
    QVERIFY(summary.contains(QDir::toNativeSeparators(path)));
    QVERIFY(summary.contains(QStringLiteral("3")));
    QCOMPARE(lines, expected);
    QCOMPARE(fileLines(exported), QStringList({summary}) + expected);
    // Comparing changes nothing the program holds.
    QVERIFY(p.session().image() == before);
    QCOMPARE(p.session().fileName(), QStringLiteral("mine.rdat"));
}

// A file with the right header text but too short to hold an image must end in a single message
// box and change nothing.
void TstSafety::compareUnreadableFileChangesNothing()
{
    Program p(backupFolder());
    const QString path = m_dir.filePath(QStringLiteral("short.rdat"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("RQ73 DT Ver1.0.7 but short");
    file.close();
    QString shown;
    whenModal([&shown](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        shown = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    p.window->compareWithFile(path);
    QVERIFY(!shown.isEmpty());
    // No window is left open after the message.
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

// Verify reads the radio again and lists the words where it differs from the current image; it
// must not change the image, write to the radio or make a backup.
void TstSafety::verifyFindsChangedWord()
{
    SimulatedRadio radio;
    radio.memory() = patternMemory();
    QVERIFY(radio.registerAsComPort(RadioPort));
    Program p(backupFolder());
    closeProcessWhenDone();
    p.window->MenuRead_Click();
    QVERIFY(holdsRadioWords(p.session().image(), radio, TransferKind::FullRead));
    const RadioImage afterRead = p.session().image();
    const QStringList backupsBefore = filesIn(backupFolder());

    // Behind the program's back: a power word and a squelch word change in the radio.
    const qint32 oldPower = radio.memoryWord(40);
    const qint32 oldSquelch = radio.memoryWord(169);
    radio.setMemoryWord(40, 77);
    radio.setMemoryWord(169, 118);
    // Clears the radio's request log, so only Verify's requests are checked below.
    radio.clearRecords();

    QString title, processTitle, verdict;
    QStringList lines;
    answerVerify(
        [&](QWidget *process) {
            processTitle = process->windowTitle();
            verdict = process->findChild<QLineEdit *>(QStringLiteral("TextShow"))->text()
                      + QLatin1Char('|')
                      + process->findChild<QLabel *>(QStringLiteral("LabelVerdict"))->text();
            // RQ73_SHOT_DIR=folder keeps a picture of the verdict for a look by eye.
            if (const QString shots = qEnvironmentVariable("RQ73_SHOT_DIR"); !shots.isEmpty())
                process->grab().save(QDir(shots).filePath(QStringLiteral("verify.png")));
        },
        [&](FormCompare *form) {
            title = form->windowTitle();
            lines = form->lines();
        });
    p.window->MenuVerify_Click();

    QCOMPARE(processTitle, QStringLiteral("Verify Radio"));
    // The verdict joins the result line and the verdict label with a bar; each line's arrow runs
    // from the current image's value to the radio's.
    QCOMPARE(verdict, QStringLiteral("2 words differ|Words that differ between the current image "
                                     "and the radio: 2 (current → radio)."));
    QCOMPARE(title, QStringLiteral("Verify Radio"));
    QCOMPARE(lines, QStringList({QStringLiteral("AM Mid Band Low Power: %1 → 77").arg(oldPower),
                                 QStringLiteral("SQ level 6 SQ Off: %1 → 118").arg(oldSquelch)}));
    // Only reads went out, and the program's image stays as it was.
    QVERIFY(!radio.requests().isEmpty());
    for (const SimulatedRadio::Request &r : radio.requests())
        QCOMPARE(r.operation, 4);
    QVERIFY(p.session().image() == afterRead);
    QCOMPARE(filesIn(backupFolder()), backupsBefore);
}

// Verify against a radio that matches over the read's ranges, run in Chinese, must report the
// match in the transfer window and open nothing further.
void TstSafety::verifyIdentical()
{
    SimulatedRadio radio;
    radio.memory() = patternMemory();
    QVERIFY(radio.registerAsComPort(RadioPort));
    Program p(backupFolder(), false);
    closeProcessWhenDone();
    p.window->MenuRead_Click();
    QVERIFY(holdsRadioWords(p.session().image(), radio, TransferKind::FullRead));
    // Words the read does not cover differ freely.
    p.session().edit({{5, 1234}, {400, 1234}}, ImageSession::LiveKind::None);

    QString summary;
    bool closable = false;
    // Words 5 and 400 lie outside the full read's ranges, so the edit above leaves the verdict at
    // identical.
    answerVerify([&](QWidget *process) {
        summary = process->findChild<QLineEdit *>(QStringLiteral("TextShow"))->text()
                  + QLatin1Char('|')
                  + process->findChild<QLabel *>(QStringLiteral("LabelVerdict"))->text();
        closable = process->findChild<QPushButton *>(QStringLiteral("CommandClose"))
                       ->isVisibleTo(process);
    });
    p.window->MenuVerify_Click();
    QCOMPARE(summary, QStringLiteral("相同|相同：对讲机中的每个字都与当前数据一致。"));
    QVERIFY(closable);
    // Nothing opens after the transfer window: the verdict was in it.
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

void TstSafety::verifyCoversWhatTheReadCovers()
{
    using R = QPair<int, int>;
    // The words a full read covers, as inclusive first-and-last pairs: word 0, 16–51, 61–77,
    // 80–115 and 128–275; Verify's examples above fall inside them, and words 5 and 400 fall
    // outside.
    QCOMPARE(ImageSession::fullReadRanges(),
             QList<R>({{0, 0}, {16, 51}, {61, 77}, {80, 115}, {128, 275}}));
}

// The saved log must hold one header line followed by exactly the lines the transfer window
// listed.
void TstSafety::logFileEqualsList()
{
    SimulatedRadio radio;
    radio.memory() = patternMemory();
    QVERIFY(radio.registerAsComPort(RadioPort));
    Program p(backupFolder());
    const QString path = m_dir.filePath(QStringLiteral("log.txt"));
    QStringList listed;
    bool saved = false;
    closeProcessWhenDone([&](QWidget *process) {
        auto *list = process->findChild<QListWidget *>(QStringLiteral("ListDebug"));
        for (int i = 0; i < list->count(); ++i)
            listed << list->item(i)->text();
        auto *button = process->findChild<SaveLogButton *>(QStringLiteral("CommandSaveLog"));
        // saveTo is called directly, with no file dialog; a missing button leaves saved false.
        saved = button && button->saveTo(path);
    });
    p.window->MenuRead_Click();
    QVERIFY(saved);
    QVERIFY(listed.size() > 2);

    const QStringList lines = fileLines(path);
    QCOMPARE(lines.mid(1), listed);
    // Header fields are separated by tabs: local time to the second, the port name, and the
    // simulated radio's device path.
    const QStringList header = lines.value(0).split(QLatin1Char('\t'));
    QCOMPARE(header.size(), 3);
    const QDateTime when
        = QDateTime::fromString(header.at(0), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QVERIFY(when.isValid());
    // The time must be within ten minutes of now, which allows for a slow run.
    QVERIFY(qAbs(when.secsTo(QDateTime::currentDateTime())) < 600);
    QCOMPARE(header.at(1), QStringLiteral("COM4"));
    QCOMPARE(header.at(2), radio.devicePath());
}

void TstSafety::windowsNameEveryControl_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("backupsTitle");
    QTest::addColumn<QString>("saveLog");
    QTest::newRow("English") << true << "Backups"
                             << "Save Log";
    QTest::newRow("Chinese") << false << "备份"
                             << "保存日志";
}

// Builds the backups and compare windows in each language and checks their titles. Every label but
// two informational ones must have a buddy, and buttons, spin boxes and lists must have accessible
// names.
void TstSafety::windowsNameEveryControl()
{
    QFETCH(bool, english);
    QFETCH(QString, backupsTitle);
    QFETCH(QString, saveLog);
    Translations translations;
    translations.apply(english);
    // One backup is saved so the backups list has a row when the window is built.
    QVERIFY(BackupStore(backupFolder())
                .save(RadioImage(), 5, BackupStore::Kind::FullRead, at(1), 200)
                .ok());
    FormBackups backups{BackupStore(backupFolder())};
    // A title, a summary and one line are enough to build the window's controls.
    FormCompare compare(QStringLiteral("t"), QStringLiteral("s"), {QStringLiteral("a")});
    QListWidget list;
    SaveLogButton button(&list, 4);
    QCOMPARE(backups.windowTitle(), backupsTitle);
    QCOMPARE(button.text(), saveLog);
    QCOMPARE(button.accessibleName(), saveLog);

    // findChildren walks every descendant widget of each window, not only its direct children.
    for (QWidget *form : {static_cast<QWidget *>(&backups), static_cast<QWidget *>(&compare)}) {
        for (QWidget *w : form->findChildren<QWidget *>()) {
            if (auto *label = qobject_cast<QLabel *>(w)) {
                // Labels that name a box lead to it; the summary and folder lines only inform.
                if (label->objectName() == QStringLiteral("LabelSummary")
                    || label->objectName() == QStringLiteral("LabelFolder"))
                    continue;
                QVERIFY2(label->buddy(), qPrintable(label->objectName()));
            } else if (qobject_cast<QPushButton *>(w) || qobject_cast<QSpinBox *>(w)
                       || qobject_cast<QListWidget *>(w) || qobject_cast<QTreeWidget *>(w)) {
                QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
                // In Chinese, an accessible name made only of ASCII letters and spaces means it
                // was left untranslated.
                QVERIFY2(english
                             || !w->accessibleName().contains(QRegularExpression("^[A-Za-z ]+$")),
                         qPrintable(w->accessibleName()));
            }
        }
    }
    // English is restored for the tests that follow.
    translations.apply(true);
}

// QTEST_MAIN creates the application object the widgets need and runs every private slot; the moc
// include is needed because TstSafety and UrlCatcher are declared in this file with Q_OBJECT.
QTEST_MAIN(TstSafety)
#include "tst_safety.moc"
