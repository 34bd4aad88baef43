// The File commands New, Open, Save and Save As, driven through the real main window, its real
// file dialog and message boxes, on real files in a temporary folder.

#include "appstate.h"
#include "eventwait.h"
#include "filesizelimit.h"
#include "formtune.h"
#include "formtunesq.h"
#include "mdiformmain.h"
#include "modalhelper.h"
#include "settingsstore.h"
#include "testdata.h"
#include "testprogram.h"
#include "testsettings.h"
#include "translations.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace {

using namespace TestData;

// The shared program fixture, on the stored COM port.
struct Program : TestProgram
{
    // Starting on port 0 and activating the window, then running queued events, lets every test
    // begin with the main window up and active before it triggers anything.
    Program()
        : TestProgram(0)
    {
        window->activateWindow();
        QCoreApplication::processEvents();
    }

    // Looks up the action by object name, so toolbar entries are found by names such as "保存" or
    // "新建" even in the English interface; a name that matches no action gives a null pointer here.
    void trigger(const QString &action)
    {
        window->findChild<QAction *>(action)->trigger();
        // Objects that the command handed to deleteLater are destroyed now, so QPointer checks
        // such as before.isNull() see windows that the command closed as gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The script is built before SwitchLanguage opens its dialog, so it is waiting when the modal
    // appears; it picks entry 1 of ComboLanguage, the entry the Chinese rows expect, and confirms
    // with CommandOK.
    void chooseChinese()
    {
        ModalScript script({[](QWidget *dialog) {
            dialog->findChild<QComboBox *>(QStringLiteral("ComboLanguage"))->setCurrentIndex(1);
            dialog->findChild<QPushButton *>(QStringLiteral("CommandOK"))->click();
        }});
        window->SwitchLanguage();
        // Flushes deferred deletes for the same reason as trigger: windows that the language
        // switch replaces are really gone before the test goes on.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Builds the title the main window should show for a file name in the current language; for
    // "first.rdat" in English it is "RQ73 Tune[FileName:first.rdat]".
    QString title(const QString &fileName) const
    {
        return (state.LanguageIsEnglish ? QStringLiteral("RQ73 Tune[FileName:")
                                        : QStringLiteral("RQ73 Tune[文件名:"))
               + fileName + QLatin1Char(']');
    }

    ImageSession &session() { return window->session(); }

    // Gives null when no tune data window exists, and also when the form's parent is not a
    // QMdiSubWindow, because qobject_cast returns null then.
    QMdiSubWindow *tuneSubWindow() const
    {
        return window->formTune()
                   ? qobject_cast<QMdiSubWindow *>(window->formTune()->parentWidget())
                   : nullptr;
    }
};

// Loads a file through Open, as the user does, and checks it worked.
void openThroughMenu(Program &p, const QString &path)
{
    // The first answer picks the file in the file dialog; the second presses Ok on the question
    // about covering the current data, which Open asks after the dialog.
    ModalScript script({chooseFile(path), press(QMessageBox::Ok)});
    p.trigger(QStringLiteral("MenuOpen"));
    QVERIFY(script.allAnswered());
    QCOMPARE(script.unexpected(), QStringList());
    QCOMPARE(p.session().filePath(), path);
}

// Wraps raw image bytes in a RadioImage, so a test can start the session with a known pattern.
RadioImage imageOf(const QByteArray &bytes)
{
    RadioImage image;
    image.assign(bytes);
    return image;
}

} // namespace

// Each private slot is a QTest test function, and each _data slot fills the rows that the slot of
// the same name runs once per row.
class TstFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void saveRightAfterStartUp_data();
    void saveRightAfterStartUp();
    void saveCancelledAsksAgain();
    void newKeepsSecondHalfAndSaveAsksBeforeReplacing_data();
    void newKeepsSecondHalfAndSaveAsksBeforeReplacing();
    void openLoadsFileAndReopensTuneWindow_data();
    void openLoadsFileAndReopensTuneWindow();
    void openRejected_data();
    void openRejected();
    void saveFailureKeepsOldFileAndPath_data();
    void saveFailureKeepsOldFileAndPath();
    void saveAsWritesNewFileAndAdoptsIt();
    void allFilesFilterShowsEveryFile();

private:
    // Created once for the whole run; initTestCase points the program's settings at it, so no test
    // reads or writes the user's own settings.
    QTemporaryDir m_settingsDir;
};

void TstFiles::initTestCase()
{
    QVERIFY(m_settingsDir.isValid());
    isolateSettings(m_settingsDir.path());
}

void TstFiles::init()
{
    // Runs before every test function and every data row, so nothing one row stores in settings is
    // seen by the next.
    SettingsStore::openSettings().clear();
}

// command is the object name of the action to trigger; the toolbar action keeps its Chinese object
// name in both languages, while the dialog title follows the chosen language.
void TstFiles::saveRightAfterStartUp_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("dialogTitle");
    QTest::newRow("menu") << "MenuSave" << true << "Save";
    QTest::newRow("toolbar") << "保存" << true << "Save";
    QTest::newRow("toolbar, Chinese") << "保存" << false << QStringLiteral("保存");
}

void TstFiles::saveRightAfterStartUp()
{
    QFETCH(QString, command);
    QFETCH(bool, english);
    QFETCH(QString, dialogTitle);
    QTemporaryDir dir;
    Program p;
    if (!english)
        p.chooseChinese();

    // Seen records what the answered modal showed (title, mode, proposed name), so the checks can
    // run after the dialog is gone.
    Seen dialog;
    const QString path = dir.filePath(QStringLiteral("first.rdat"));
    {
        // A name typed without extension gets ".rdat".
        ModalScript script({chooseFile(dir.filePath(QStringLiteral("first")), &dialog)});
        p.trigger(command);
        QVERIFY(script.allAnswered());
        QCOMPARE(script.unexpected(), QStringList());
    }
    QCOMPARE(dialog.title, dialogTitle);
    QCOMPARE(dialog.mode, QFileDialog::AcceptSave);
    QCOMPARE(dialog.proposedName, QStringLiteral("new.rdat"));
    // A fresh program saves 16 header bytes, an image of zeros and the transmit time 5 as a
    // little-endian 32-bit value, so Header + zeros + 05000000.
    QCOMPARE(readBytes(path),
             Header + QByteArray(RadioImage::Size, '\0') + QByteArray::fromHex("05000000"));
    QCOMPARE(p.session().filePath(), path);
    QCOMPARE(p.session().fileName(), QStringLiteral("first.rdat"));
    QCOMPARE(p.window->windowTitle(), p.title(QStringLiteral("first.rdat")));

    // The path is known now: Save writes the image as it stands, without a dialog.
    p.session().edit({{0, -300}}, ImageSession::LiveKind::None);
    p.session().setTuneTxTime(9);
    // A script with no answers counts every modal that opens as unexpected, so an empty list
    // proves Save asked nothing.
    ModalScript none;
    p.trigger(command);
    QCOMPARE(none.unexpected(), QStringList());
    const QByteArray bytes = readBytes(path);
    // 2068 bytes: 16 of header, 2048 of image and 4 of transmit time, whose new value 9 is the
    // last four bytes.
    QCOMPARE(bytes.size(), 2068);
    QCOMPARE(bytes.mid(16, 4), QByteArray::fromHex("d4feffff"));
    QCOMPARE(bytes.right(4), QByteArray::fromHex("09000000"));
}

void TstFiles::saveCancelledAsksAgain()
{
    QTemporaryDir dir;
    Program p;
    Seen first, second;
    {
        // chooseFile with an empty path cancels the dialog: no path is taken and nothing is
        // written to the folder.
        ModalScript script({chooseFile(QString(), &first)});
        p.trigger(QStringLiteral("MenuSave"));
        QVERIFY(script.allAnswered());
    }
    QVERIFY(first.shown);
    QVERIFY(p.session().filePath().isEmpty());
    QCOMPARE(p.session().fileName(), QStringLiteral("new.rdat"));
    QVERIFY(QDir(dir.path()).isEmpty());
    {
        // The second Save asks again with the same proposed name, because the cancel left the
        // session without a file path.
        ModalScript script({chooseFile(QString(), &second)});
        p.trigger(QStringLiteral("MenuSave"));
        QVERIFY(script.allAnswered());
    }
    QCOMPARE(second.proposedName, QStringLiteral("new.rdat"));
    QCOMPARE(p.window->windowTitle(), p.title(QStringLiteral("new.rdat")));
}

void TstFiles::newKeepsSecondHalfAndSaveAsksBeforeReplacing_data()
{
    // lastState is the number ChildWindowState reports: 0 normal, 1 minimised, 2 maximised;
    // maximised is the state the tune window should reopen in after New.
    QTest::addColumn<int>("lastState");
    QTest::addColumn<bool>("maximised");
    QTest::newRow("last seen maximised") << 2 << true;
    QTest::newRow("last seen normal") << 0 << false;
    QTest::newRow("last seen minimised") << 1 << false;
}

void TstFiles::newKeepsSecondHalfAndSaveAsksBeforeReplacing()
{
    QFETCH(int, lastState);
    QFETCH(bool, maximised);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("radio.rdat"));
    QVERIFY(writeBytes(path, Header + patternImage(11) + QByteArray::fromHex("07000000")));
    Program p;
    openThroughMenu(p, path);
    QVERIFY(p.session().hasSource());

    QMdiSubWindow *sub = p.tuneSubWindow();
    // State 2 needs no step, because the tune window is maximised after Open, as
    // openLoadsFileAndReopensTuneWindow checks.
    if (lastState == 0)
        sub->showNormal();
    else if (lastState == 1)
        sub->showMinimized();
    QCOMPARE(p.window->ChildWindowState(), lastState);
    // Opening the squelch window as well lets the checks below show that New closes it.
    p.window->openFormTuneSq();
    QPointer<FormTune> before = p.window->formTune();

    p.trigger(QStringLiteral("新建"));
    // New clears only the first 1024 bytes of the 2048-byte image; the second half of the pattern
    // stays, and so do the transmit time 7, the path and the name.
    QCOMPARE(p.session().image().toByteArray(),
             QByteArray(1024, '\0') + patternImage(11).mid(1024));
    QCOMPARE(p.session().tuneTxTime(), 7);
    QCOMPARE(p.session().filePath(), path);
    QCOMPARE(p.session().fileName(), QStringLiteral("radio.rdat"));
    // The image now counts as having no source, though the file path is kept.
    QVERIFY(!p.session().hasSource());
    // The tune data window alone, opened afresh in the state last recorded.
    QVERIFY(before.isNull());
    QVERIFY(!p.window->formTuneSq());
    QCOMPARE(p.window->mdiArea()->subWindowList().size(), 1);
    QVERIFY(p.tuneSubWindow());
    QCOMPARE(p.tuneSubWindow()->isMaximized(), maximised);
    // A minimised last state reopens as a normal window, never minimised.
    QVERIFY(!p.tuneSubWindow()->isMinimized());

    // Save still writes to radio.rdat, without a dialog, once asked whether New's data may
    // replace it.
    ModalScript replace({pressNamed(QStringLiteral("ReplaceButton"))});
    p.trigger(QStringLiteral("MenuSave"));
    QVERIFY(replace.allAnswered());
    QCOMPARE(replace.unexpected(), QStringList());
    QCOMPARE(readBytes(path), Header + QByteArray(1024, '\0') + patternImage(11).mid(1024)
                                  + QByteArray::fromHex("07000000"));
}

void TstFiles::openLoadsFileAndReopensTuneWindow_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("dialogTitle");
    QTest::addColumn<QString>("question");
    QTest::newRow("menu") << "MenuOpen" << true << "Open"
                          << "Do you want to cover current data?";
    QTest::newRow("toolbar") << "打开" << true << "Open"
                             << "Do you want to cover current data?";
    QTest::newRow("toolbar, Chinese")
        << "打开" << false << QStringLiteral("打开") << QStringLiteral("覆盖当前数据？");
}

void TstFiles::openLoadsFileAndReopensTuneWindow()
{
    QFETCH(QString, command);
    QFETCH(bool, english);
    QFETCH(QString, dialogTitle);
    QFETCH(QString, question);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("radio7.rdat"));
    // feffffff read as a little-endian 32-bit value is -2, the transmit time checked after the
    // Open.
    QVERIFY(writeBytes(path, Header + patternImage(11) + QByteArray::fromHex("feffffff")));
    Program p;
    if (!english)
        p.chooseChinese();
    p.window->openFormTuneSq();
    QPointer<FormTune> before = p.window->formTune();

    Seen dialog, ask;
    {
        ModalScript script({chooseFile(path, &dialog), press(QMessageBox::Ok, &ask)});
        p.trigger(command);
        QVERIFY(script.allAnswered());
        QCOMPARE(script.unexpected(), QStringList());
    }
    QCOMPARE(dialog.title, dialogTitle);
    QCOMPARE(dialog.mode, QFileDialog::AcceptOpen);
    QCOMPARE(dialog.fileMode, QFileDialog::ExistingFile);
    // An Open dialog proposes no file name, unlike Save's "new.rdat".
    QCOMPARE(dialog.proposedName, QString());
    QCOMPARE(ask.title, QStringLiteral("RQ73 Tune"));
    QCOMPARE(ask.text, question);
    QCOMPARE(ask.icon, QMessageBox::Warning);
    QCOMPARE(ask.buttons, QMessageBox::Ok | QMessageBox::Cancel);

    QCOMPARE(p.session().image().toByteArray(), patternImage(11));
    QCOMPARE(p.session().tuneTxTime(), -2);
    QCOMPARE(p.session().filePath(), path);
    QCOMPARE(p.session().fileName(), QStringLiteral("radio7.rdat"));
    QVERIFY(p.session().hasSource());
    QCOMPARE(p.window->windowTitle(), p.title(QStringLiteral("radio7.rdat")));
    QVERIFY(before.isNull());
    QVERIFY(!p.window->formTuneSq());
    QCOMPARE(p.window->mdiArea()->subWindowList().size(), 1);
    // Open closes both tune windows and opens only the tune data window again, maximised, in the
    // chosen language.
    QVERIFY(p.tuneSubWindow()->isMaximized());
    QCOMPARE(p.window->formTune()->languageIsEnglish(), english);
}

void TstFiles::openRejected_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("english");
    QTest::addColumn<bool>("confirm");
    // Empty when no message is expected.
    QTest::addColumn<QString>("messageTitle");
    QTest::addColumn<QString>("messageText");
    // A good file whose tests change one thing each: wrong[3] changes a header byte, left(2067)
    // drops the last byte.
    const QByteArray whole = Header + patternImage(42) + QByteArray::fromHex("01000000");
    QByteArray wrong = whole;
    wrong[3] = '4';
    // Pressing Cancel at the cover question stops the Open with no error box, so both message
    // columns are empty.
    QTest::newRow("cancelled at the question") << whole << true << false << QString() << QString();
    QTest::newRow("wrong header") << wrong << true << true << "Error"
                                  << "Error file！";
    QTest::newRow("wrong header, Chinese")
        << wrong << false << true << QStringLiteral("错误") << QStringLiteral("错误的文件！");
    QTest::newRow("one byte short") << whole.left(2067) << true << true << "RQ73 Tune"
                                    << "holds 2068 bytes, this one holds 2067";
    QTest::newRow("empty") << QByteArray() << true << true << "RQ73 Tune"
                           << "this one holds 0";
    QTest::newRow("empty, Chinese") << QByteArray() << false << true << "RQ73 Tune"
                                    << QStringLiteral("应有 2068 字节，此文件只有 0 字节");
#ifdef Q_OS_UNIX
    // Nobody writes into the pipe: opening it would wait for ever.
    QTest::newRow("pipe") << QByteArray("<fifo>") << true << true << "RQ73 Tune"
                          << "\"%1\" is not a regular file: it is a pipe, a device or a socket.";
    QTest::newRow("pipe, Chinese") << QByteArray("<fifo>") << false << true << "RQ73 Tune"
                                   << QStringLiteral("“%1”不是普通文件：它是管道、设备或套接字。");
#endif
}

void TstFiles::openRejected()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, english);
    QFETCH(bool, confirm);
    QFETCH(QString, messageTitle);
    QFETCH(QString, messageText);
    QTemporaryDir dir;
    const QString loaded = dir.filePath(QStringLiteral("before.rdat"));
    // The file that is loaded first, with pattern 200 and transmit time 3; every rejected row must
    // leave exactly this state.
    QVERIFY(writeBytes(loaded, Header + patternImage(200) + QByteArray::fromHex("03000000")));
    const QString rejected = dir.filePath(QStringLiteral("rejected.rdat"));
#ifdef Q_OS_UNIX
    if (content == "<fifo>") {
        // mkfifo returns 0 on success; mode 0600 lets only the owner read and write the pipe.
        QCOMPARE(::mkfifo(QFile::encodeName(rejected).constData(), 0600), 0);
        messageText = messageText.arg(QDir::toNativeSeparators(rejected));
    } else
#endif
        QVERIFY(writeBytes(rejected, content));

    Program p;
    if (!english)
        p.chooseChinese();
    openThroughMenu(p, loaded);
    p.window->openFormTuneSq();
    QPointer<FormTune> tune = p.window->formTune();
    QPointer<FormTuneSq> sq = p.window->formTuneSq();

    Seen message;
    {
        QList<Answer> answers{chooseFile(rejected),
                              press(confirm ? QMessageBox::Ok : QMessageBox::Cancel)};
        if (!messageTitle.isEmpty())
            answers << press(QMessageBox::Ok, &message);
        ModalScript script(answers);
        p.trigger(QStringLiteral("打开"));
        QVERIFY(script.allAnswered());
        QCOMPARE(script.unexpected(), QStringList());
    }
    if (!messageTitle.isEmpty()) {
        QCOMPARE(message.title, messageTitle);
        QVERIFY2(message.text.contains(messageText), qPrintable(message.text));
        QCOMPARE(message.icon, QMessageBox::Critical);
        QCOMPARE(message.buttons, QMessageBox::Ok);
    }

    // A rejected Open changes nothing: image, transmit time, path, name, title and source flag all
    // stay those of before.rdat.
    QCOMPARE(p.session().image().toByteArray(), patternImage(200));
    QCOMPARE(p.session().tuneTxTime(), 3);
    QCOMPARE(p.session().filePath(), loaded);
    QCOMPARE(p.session().fileName(), QStringLiteral("before.rdat"));
    QCOMPARE(p.window->windowTitle(), p.title(QStringLiteral("before.rdat")));
    QVERIFY(p.session().hasSource());
    // The tune windows were left alone.
    QVERIFY(!tune.isNull());
    QCOMPARE(p.window->formTune(), tune.data());
    QVERIFY(!sq.isNull());
    QCOMPARE(p.window->formTuneSq(), sq.data());
}

void TstFiles::saveFailureKeepsOldFileAndPath_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing folder") << "missing" << true << "The folder does not exist.";
    QTest::newRow("missing folder, Chinese")
        << "missing" << false << QStringLiteral("文件夹不存在。");
#ifdef Q_OS_UNIX
    // The disk-full rows exist only on Unix, where FileSizeLimit is used to make the write fail.
    QTest::newRow("disk full") << "full" << true << "Writing failed; the disk may be full.";
    QTest::newRow("disk full, Chinese")
        << "full" << false << QStringLiteral("写入失败，磁盘可能已满。");
#endif
}

void TstFiles::saveFailureKeepsOldFileAndPath()
{
    QFETCH(QString, how);
    QFETCH(bool, english);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString loaded = dir.filePath(QStringLiteral("before.rdat"));
    const QByteArray old = Header + patternImage(200) + QByteArray::fromHex("03000000");
    QVERIFY(writeBytes(loaded, old));
    const QString other = dir.filePath(QStringLiteral("other.rdat"));
    QVERIFY(writeBytes(other, old));

    Program p;
    if (!english)
        p.chooseChinese();
    openThroughMenu(p, loaded);
    // 1234 is 0x4D2, so the later Save puts d2 04 00 00 at offset 16 of before.rdat.
    p.session().edit({{0, 1234}}, ImageSession::LiveKind::None);

    // Save As to a file the save fails on.
    const QString target
        = how == QStringLiteral("missing") ? dir.filePath(QStringLiteral("gone/new.rdat")) : other;
    Seen dialog, message;
    {
        QList<Answer> answers{chooseFile(target, &dialog)};
        if (target == other)
            answers << press(QMessageBox::Yes); // replace the existing file
        answers << press(QMessageBox::Ok, &message);
        ModalScript script(answers);
#ifdef Q_OS_UNIX
        std::optional<FileSizeLimit> full;
        if (how == QStringLiteral("full"))
            full.emplace(1000);
#endif
        p.trigger(QStringLiteral("MenuSaveAs"));
        QVERIFY(script.allAnswered());
        QVERIFY2(script.unexpected().isEmpty(), qPrintable(script.unexpected().join(u'|')));
    }
    // The Save As dialog is expected with this Chinese title in every row, English ones included.
    QCOMPARE(dialog.title, QStringLiteral("另存为"));
    QCOMPARE(dialog.mode, QFileDialog::AcceptSave);
    QCOMPARE(dialog.proposedName, QString());
    QCOMPARE(message.title, QStringLiteral("RQ73 Tune"));
    QCOMPARE(message.icon, QMessageBox::Critical);
    QVERIFY2(message.text.contains(QDir::toNativeSeparators(target)), qPrintable(message.text));
    QVERIFY2(message.text.contains(reason), qPrintable(message.text));

    // The failed save leaves other.rdat with its old bytes, creates no folder, and leaves no other
    // file in the folder.
    QCOMPARE(readBytes(other), old);
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("gone"))));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
             QStringList({QStringLiteral("before.rdat"), QStringLiteral("other.rdat")}));
    // The session keeps the file it had, so the failed target is never adopted.
    QCOMPARE(p.session().filePath(), loaded);
    QCOMPARE(p.session().fileName(), QStringLiteral("before.rdat"));
    QCOMPARE(p.window->windowTitle(), p.title(QStringLiteral("before.rdat")));

    // Save still writes to the file that was loaded, without asking.
    ModalScript none;
    p.trigger(QStringLiteral("MenuSave"));
    QCOMPARE(none.unexpected(), QStringList());
    QCOMPARE(readBytes(loaded).mid(16, 4), QByteArray::fromHex("d2040000"));
}

void TstFiles::saveAsWritesNewFileAndAdoptsIt()
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.rdat"));
    const QString second = dir.filePath(QStringLiteral("second.rdat"));
    Program p;
    p.session().startWith(imageOf(patternImage(5)), 0);
    {
        ModalScript script({chooseFile(first)});
        p.trigger(QStringLiteral("MenuSave"));
        QVERIFY(script.allAnswered());
    }
    // Saving over a longer file leaves exactly the data file.
    QVERIFY(writeBytes(second, QByteArray(5000, 'x')));
    Seen replace;
    {
        ModalScript script({chooseFile(second), press(QMessageBox::Yes, &replace)});
        p.trigger(QStringLiteral("MenuSaveAs"));
        QVERIFY(script.allAnswered());
        QCOMPARE(script.unexpected(), QStringList());
    }
    QVERIFY(replace.shown);
    // Transmit time 0 comes from startWith(…, 0), and the same bytes are expected in both
    // first.rdat and second.rdat.
    const QByteArray expected = Header + patternImage(5) + QByteArray::fromHex("00000000");
    QCOMPARE(readBytes(second), expected);
    QCOMPARE(readBytes(first), expected);
    QCOMPARE(p.session().filePath(), second);
    QCOMPARE(p.window->windowTitle(), p.title(QStringLiteral("second.rdat")));

    // A cancelled Save As keeps the file Save writes to.
    {
        // Cancelling Save As leaves the path on second.rdat.
        ModalScript script({chooseFile(QString())});
        p.trigger(QStringLiteral("MenuSaveAs"));
        QVERIFY(script.allAnswered());
    }
    QCOMPARE(p.session().filePath(), second);
}

void TstFiles::allFilesFilterShowsEveryFile()
{
    QTemporaryDir dir;
    const QByteArray data = Header + patternImage(77) + QByteArray::fromHex("04000000");
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("noextension")), data));
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("a.rdat")), data));
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("b.txt")), data));

    QStringList withDataFilter, withAllFilter;
    // Reads the names shown in the dialog's list view and sorts them, so the checks do not depend
    // on the view's order.
    auto listed = [](QFileDialog *dialog) {
        auto *view = dialog->findChild<QListView *>(QStringLiteral("listView"));
        QStringList names;
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
            names << view->model()->index(row, 0, view->rootIndex()).data().toString();
        names.sort();
        return names;
    };
    // Down on the file-type box moves to the next filter, which this test expects to list all
    // files.
    auto chooseAllFiles = [](QFileDialog *dialog) {
        auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Down);
    };
    {
        Program p;
        Answer browse = [&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            QVERIFY(dialog);
            dialog->setDirectory(dir.path());
            // TRY_COMPARE waits, because the dialog fills its list after the folder is set rather
            // than at once.
            TRY_COMPARE(listed(dialog), QStringList({QStringLiteral("a.rdat")}));
            withDataFilter = listed(dialog);
            chooseAllFiles(dialog);
            TRY_COMPARE(listed(dialog).size(), 3);
            withAllFilter = listed(dialog);
            // After looking at both filters, the same modal is answered by picking the file that
            // has no extension.
            chooseFile(dir.filePath(QStringLiteral("noextension")))(modal);
        };
        {
            ModalScript script({browse, press(QMessageBox::Ok)});
            p.trigger(QStringLiteral("MenuOpen"));
            QVERIFY(script.allAnswered());
            QCOMPARE(script.unexpected(), QStringList());
        }
        // With all files listed, the .txt file and the file with no extension show as well as
        // a.rdat.
        QCOMPARE(withAllFilter, QStringList({"a.rdat", "b.txt", "noextension"}));
        QCOMPARE(p.session().image().toByteArray(), patternImage(77));
        // A file opened with no extension keeps its name as it is; no ".rdat" is added.
        QCOMPARE(p.session().fileName(), QStringLiteral("noextension"));
    }

    // In a save dialog the proposed name keeps its extension when all files are listed. A
    // program just started has no file yet, so Save asks for one and proposes "new.rdat"; after
    // the Open above it would write to "noextension" without a dialog.
    Program p;
    // A new Program starts without a file path even after the Open above, so Save must ask for a
    // name.
    QVERIFY(p.session().filePath().isEmpty());
    QCOMPARE(p.session().fileName(), QStringLiteral("new.rdat"));
    QString nameAfterSwitch;
    Answer save = [&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QVERIFY(dialog);
        dialog->setDirectory(dir.path());
        chooseAllFiles(dialog);
        TRY_COMPARE(listed(dialog).size(), 3);
        // The file name box is read after the filter switch, to see whether it still holds
        // "new.rdat".
        nameAfterSwitch = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
        acceptLater(dialog);
    };
    {
        ModalScript script({save});
        p.trigger(QStringLiteral("MenuSave"));
        QVERIFY(script.allAnswered());
        QCOMPARE(script.unexpected(), QStringList());
    }
    QCOMPARE(nameAfterSwitch, QStringLiteral("new.rdat"));
    // Accepting saves into the chosen folder as new.rdat, whole at 2068 bytes.
    QCOMPARE(p.session().filePath(), dir.filePath(QStringLiteral("new.rdat")));
    QCOMPARE(readBytes(dir.filePath(QStringLiteral("new.rdat"))).size(), 2068);
}

QTEST_MAIN(TstFiles)
#include "tst_files.moc"
