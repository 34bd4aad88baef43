/*
 * Drives the RQ73 Tune main window, its child windows and its dialogs through Qt Test, checking
 * captions in English and Chinese, menu and toolbar layout, child-window rules, splitter limits,
 * stored settings and radio transfers. Most slots build a fresh Program fixture and act as a user
 * would, through actions, key clicks or tree clicks, then compare what the widgets show. A modal
 * dialog is answered by a callback queued with whenModal before the call that opens it, because
 * exec() does not return until the dialog closes. Transfers run against a SimulatedRadio
 * registered as a COM port, with short time-outs so a silent radio costs milliseconds. init clears
 * the stored settings before each test, and mapAllPortsNowhere keeps the machine's serial ports
 * out of the results.
 */
#include "appstate.h"
#include "datafile.h"
#include "eventwait.h"
#include "formcomport.h"
#include "formlanguage.h"
#include "formprocess.h"
#include "formtune.h"
#include "formtunesq.h"
#include "frmabout.h"
#include "helpwindow.h"
#include "imagesession.h"
#include "mdiformmain.h"
#include "modalhelper.h"
#include "portopen.h"
#include "radiowords.h"
#include "serialport.h"
#include "settingsstore.h"
#include "showfiledialog.h"
#include "simulatedradio.h"
#include "testdata.h"
#include "testprogram.h"
#include "testsettings.h"
#include "testsplit.h"
#include "transferjob.h"
#include "translations.h"
#include "twips.h"
#include "txtime.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <QTreeWidget>

#include <memory>

namespace {

// Short transfer timings: a silent radio costs milliseconds, not seconds.
TransferTimings fastTimings()
{
    TransferTimings t;
    // With this time-out a silent radio costs about 50 ms per request, so the eleven unanswered
    // tries seen in deadRadioAsksRetryOrCancel take roughly half a second before the question
    // appears.
    t.replyTimeoutMs = 50;
    t.quietMs = 10;
    return t;
}

// For a radio that answers: the product's time-out, so that a loaded machine cannot turn a slow
// reply into a repeat. It costs nothing while the radio answers.
TransferTimings answeringTimings()
{
    TransferTimings t = fastTimings();
    // A default-constructed TransferTimings supplies the product's reply time-out; quietMs keeps
    // the fast 10 ms from fastTimings.
    t.replyTimeoutMs = TransferTimings().replyTimeoutMs;
    return t;
}

// A simulated radio whose pauses match the short timings.
struct Radio : SimulatedRadio
{
    // The value is read from fastTimings rather than written out again, so changing it there keeps
    // the radio and the jobs in step.
    Radio() { setReplyTimeoutMs(fastTimings().replyTimeoutMs); }
};

QSettings store()
{
    // This is the store SettingsStore hands the program, so clearing it in init changes what every
    // new Program reads at start-up.
    return SettingsStore::openSettings();
}

// The shared program fixture, on the stored COM port, with the transfer timings of a radio that
// answers.
struct Program : TestProgram
{
    // TestProgram receives 0, true and a hook that gives the frame answering timings, so every
    // transfer the frame starts waits the product's time-out for a reply.
    Program()
        : TestProgram(0, true, [](MDIFormMain &w) { w.setTransferTimings(answeringTimings()); })
    {
        // The frame is activated and events are processed so it can be active before a test sends
        // key clicks; shortcuts reach only the active window.
        window->activateWindow();
        QCoreApplication::processEvents();
    }

    ImageSession &session() { return window->session(); }

    // Status panels are found by object name StatusPanel<n>; in these tests panel 1 holds the
    // program name, panel 2 the COM port (COM1, COM3, or 通信端口1 in Chinese), and panels 3 and 4 are
    // only checked as non-empty.
    QString panel(int n) const
    {
        return window->findChild<QLabel *>(QStringLiteral("StatusPanel%1").arg(n))->text();
    }

    // Switches the language through the dialog, as the user does.
    void chooseLanguage(int entry)
    {
        // The answer is queued before SwitchLanguage because the language dialog runs modally and
        // SwitchLanguage does not return until the dialog has been answered.
        whenModal([entry](QWidget *dialog) {
            dialog->findChild<QComboBox *>(QStringLiteral("ComboLanguage"))->setCurrentIndex(entry);
            dialog->findChild<QPushButton *>(QStringLiteral("CommandOK"))->click();
        });
        window->SwitchLanguage();
        // Deferred deletes are flushed so windows closed by the switch, such as the squelch
        // window, are gone before the test checks formTuneSq or the window list.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QList<QMdiSubWindow *> children() const { return window->mdiArea()->subWindowList(); }

    // Only actions named WindowList… count; the Window menu's other commands and separators are
    // left out, so an empty list means no child is open.
    QList<QAction *> windowList() const
    {
        QList<QAction *> entries;
        for (QAction *a : window->windowListMenu()->actions())
            if (a->objectName().startsWith(QStringLiteral("WindowList")))
                entries << a;
        return entries;
    }

    // Entries are matched by the command number held in data(): in these tests 1000 is the tune
    // data window and 1003 the squelch window. Returns null once that window is closed, which the
    // tests use to prove an entry was removed.
    QAction *windowListEntry(int command) const
    {
        for (QAction *a : windowList())
            if (a->data().toInt() == command)
                return a;
        return nullptr;
    }
};

// Every COM number leads nowhere unless a test registers a radio for it, so the machine's own
// serial ports do not change what the tests see.
void mapAllPortsNowhere()
{
    // COM1 to COM99 each map to a path under /nonexistent carrying its own number, so a report for
    // COM7 names rq73-test-port7, as missingPortIsReported checks.
    QSettings settings = store();
    for (int n = 1; n <= 99; ++n)
        settings.setValue(QStringLiteral("Ports/COM%1").arg(n),
                          QStringLiteral("/nonexistent/rq73-test-port%1").arg(n));
}

QByteArray patternMemory()
{
    // A reproducible pattern from TestData, loaded into the radio's memory or an image so reads
    // and writes can be compared word for word against memoryWord.
    return TestData::patternBytes(37, 11);
}

bool transferredWord(int w)
{
    // Words moved by a full read or write: 0, 16–51, 61–77, 80–115 and 128–275, which is 1 + 36 +
    // 17 + 36 + 148 = 238 words. Word 5 or 52 gives false, so on a read such a word keeps its
    // earlier value, and after a write it stays 0 in a radio that started empty.
    return w == 0 || (w >= 16 && w <= 51) || (w >= 61 && w <= 77) || (w >= 80 && w <= 115)
           || (w >= 128 && w <= 275);
}

// The parts of a transfer window a test looks at.
struct ProcessView
{
    // caption is the window title, progress the LabelProcess text (e.g. Complete:100%), result the
    // TextShow text, and lines the ListDebug log of TX requests and their RX or No Data replies.
    QString caption, progress, result;
    // Visibility is taken relative to the window, so it reports whether TextShow would be shown
    // even while the window itself is closing.
    bool resultShown = false;
    QStringList lines;

    // The snapshot copies text out of the widgets, so it can be checked after the window is closed
    // and destroyed.
    static ProcessView of(QWidget *w)
    {
        ProcessView v;
        v.caption = w->windowTitle();
        v.progress = w->findChild<QLabel *>(QStringLiteral("LabelProcess"))->text();
        auto *result = w->findChild<QLineEdit *>(QStringLiteral("TextShow"));
        v.result = result->text();
        v.resultShown = result->isVisibleTo(w);
        auto *list = w->findChild<QListWidget *>(QStringLiteral("ListDebug"));
        for (int i = 0; i < list->count(); ++i)
            v.lines << list->item(i)->text();
        return v;
    }
};

// Waits in the transfer window until done says so, records it and closes it.
void closeProcessWhen(std::function<bool(QWidget *)> done, ProcessView &seen)
{
    // The answer runs once the transfer window is modal. It polls done for up to 30 s and
    // snapshots the window even if the wait ran out, so a stuck transfer fails in the assertions
    // instead of hanging. seen is captured by reference and must outlive the window.
    whenModal([done, &seen](QWidget *w) {
        (void)waitUntil([&] { return done(w); }, 30000);
        seen = ProcessView::of(w);
        w->close();
    });
}

// Answers a transfer window that cannot open its port: notes its caption, dismisses the
// message and closes the window.
void answerTransferWithoutPort(QString &caption)
{
    // Two cases are handled: if the first modal is already the message box it is answered at once;
    // otherwise the first modal is the transfer window and the same answer is queued for a modal
    // over it. The caption is taken from the box's parent, the transfer window, and closing that
    // window is queued before the box closes, because it becomes the modal again at that moment.
    whenModal([&caption](QWidget *modal) {
        auto finish = [&caption](QWidget *box) {
            caption = box->parentWidget()->windowTitle();
            // The transfer window, once it is back on top.
            whenModal([](QWidget *process) { process->close(); });
            box->close();
        };
        if (qobject_cast<QMessageBox *>(modal))
            finish(modal);
        else
            whenModal(finish, modal);
    });
}

// The Program menu's Read From Radio on COM port n.
void prepareFullRead(AppState &state, int comPortNumber)
{
    // Only the port number is set; each test then builds its TransferJob from state.ComPortNumber.
    state.ComPortNumber = comPortNumber;
}

bool resultShown(QWidget *w)
{
    // Used as the done test for closeProcessWhen: TextShow becomes visible once a transfer ends
    // with a result line such as Read Data OK, and stays hidden after a cancelled or failed one.
    return w->findChild<QLineEdit *>(QStringLiteral("TextShow"))->isVisibleTo(w);
}

QMdiSubWindow *subWindowOf(QWidget *child)
{
    // Each form sits directly inside its QMdiSubWindow, so its parent is the sub-window; a null
    // widget, or one whose parent is something else, gives null.
    return child ? qobject_cast<QMdiSubWindow *>(child->parentWidget()) : nullptr;
}

} // namespace

// QtTest runs the private slots in declaration order, calling init before and cleanup after each
// one; a slot with a _data companion runs once per row.
class TstUi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startUpState();
    void startUpShowsStoredPort();
    void menusInBothLanguages_data();
    void menusInBothLanguages();
    void menuOrderAndSeparators();
    void toolbarInBothLanguages();
    void languageSwitch();
    void languageDialogWithoutChange();
    void childReopenRule();
    void windowListEntriesAndChecks();
    void closeAllAndExitUnloadChildren();
    void childWindowsFromTheKeyboard();
    void childWindowsStayInsideTheWorkArea();
    void childKeysLeaveTheMenuBarAlone();
    void splitterLimits();
    void viewToggles();
    void dialogsInChinese();
    void aboutWindow();
    void fileDialog();
    void helpWindow();
    void keysReachTheirCommands();

    void fullReadFromMenu();
    void menuReadRefreshesOpenTuneWindows();
    void fullWriteFromToolbarInChinese();
    void refreshAfterReadOnly();
    void missingPortIsReported();
    void secondTransferIsRefused();
    void deadRadioAsksRetryOrCancel();
    void closingMidTransferStopsIt();
    void retryAfterTheQuestionCarriesOn();
    void escapeWaitsForTheTransfer();
    void writeAsksWithoutSource_data();
    void writeAsksWithoutSource();
    void helpKeyOverDialogs_data();
    void helpKeyOverDialogs();
    void comDialogProbesOnlyExistingDevices();
    void setAsideSettingsAreReported();
    void malformedSettingsAreReported();

    void comPortListAndChoice();
    void comPortFallsBackToFirst();
    void comPortEmptyList();

private:
    // Holds the isolated settings for the whole run and is removed with the test object.
    QTemporaryDir m_dir;
};

void TstUi::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The temporary folder is handed over once, before any test creates a Program or touches the
    // store.
    isolateSettings(m_dir.path());
}

void TstUi::init()
{
    RQ73_SKIP_IF_RUN_ELSEWHERE();
    // A test that broke off may have left an unreadable settings file behind.
    if (SettingsStore::isMalformed())
        QFile::remove(SettingsStore::location());
    // Every test starts from empty settings, so the port falls back to COM1 (startUpState) and
    // Language reads as an empty string (languageDialogWithoutChange).
    store().clear();
    // The write as the original program has it; the backed-up, previewed write is tested apart.
    ImageSession::setSafeWriteEnabled(false);
}

void TstUi::cleanup()
{
    // The modal-answer check runs after every test, whether it passed or failed.
    ModalHelper::verifyAllAnswered();
}

void TstUi::startUpState()
{
    Program p;
    // With no file opened the caption shows new.rdat, while filePath stays empty.
    QCOMPARE(p.window->windowTitle(), QStringLiteral("RQ73 Tune[FileName:new.rdat]"));
    QCOMPARE(p.panel(1), QStringLiteral("RQ73 Tune"));
    QCOMPARE(p.panel(2), QStringLiteral("COM1"));
    QVERIFY(!p.panel(3).isEmpty());
    QVERIFY(!p.panel(4).isEmpty());
    QCOMPARE(p.session().tuneTxTime(), 5);
    QVERIFY(p.state.LanguageIsEnglish);
    QCOMPARE(p.session().filePath(), QString());

    // The tree has one root with two children, Tune Data then SQ; childReopenRule clicks them by
    // these positions.
    auto *tree = p.window->findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
    QCOMPARE(tree->topLevelItemCount(), 1);
    QTreeWidgetItem *root = tree->topLevelItem(0);
    QCOMPARE(root->text(0), QStringLiteral("RQ73 Tune"));
    QVERIFY(root->isExpanded());
    QCOMPARE(root->childCount(), 2);
    QCOMPARE(root->child(0)->text(0), QStringLiteral("Tune Data"));
    QCOMPARE(root->child(1)->text(0), QStringLiteral("SQ"));

    // The tune data window is open, maximised, listed and checked.
    QVERIFY(p.window->formTune());
    QCOMPARE(p.children().size(), 1);
    QVERIFY(subWindowOf(p.window->formTune())->isMaximized());
    QCOMPARE(p.window->formTune()->windowTitle(), QStringLiteral("Tune Data"));
    QAction *entry = p.windowListEntry(1000);
    QVERIFY(entry);
    QCOMPARE(entry->text(), QStringLiteral("Tune Data"));
    QVERIFY(entry->isChecked());
    // ChildWindowState is 2 while the child is maximised; childReopenRule shows 1 for minimised
    // and 0 for normal.
    QCOMPARE(p.window->ChildWindowState(), 2);

    // The pane starts 2500 twips wide plus its margin.
    auto *pane = p.window->findChild<QWidget *>(QStringLiteral("PictureTree"));
    // 2500 twips of tree plus a 100-twip margin; at 96 dpi, with 1440 twips to the inch, 2600
    // twips are about 173 pixels.
    QCOMPARE(pane->width(), Twips::toPixels(2600, pane->logicalDpiX()));
}

void TstUi::startUpShowsStoredPort()
{
    // The value is written before the Program exists, so it is read at start-up: "3" becomes
    // ComPortNumber 3 and panel 2 shows COM3.
    SettingsStore::WriteRegistryText(QStringLiteral("ComPort"), QStringLiteral("3"));
    Program p;
    QCOMPARE(p.state.ComPortNumber, 3);
    QCOMPARE(p.panel(2), QStringLiteral("COM3"));
    // The stored language is not applied: every start is English.
    SettingsStore::WriteRegistryText(QStringLiteral("Language"), QStringLiteral("False"));
    // A second frame in the same test still starts in English and builds the File menu as &File,
    // although "False" is stored.
    Program again;
    QVERIFY(again.state.LanguageIsEnglish);
    QCOMPARE(again.window->findChild<QMenu *>(QStringLiteral("MenuFile"))->title(),
             QStringLiteral("&File"));
}

void TstUi::menusInBothLanguages_data()
{
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("chinese");
    QTest::addColumn<QKeySequence>("shortcut");
    // Each row's tag is the object name of a menu or action; a row without a key passes an empty
    // QKeySequence, which only matters for actions.
    auto row = [](const char *name, const char *en, const char *zh, QKeySequence key = {}) {
        // fromUtf8 keeps the Chinese captions intact from the UTF-8 source literals.
        QTest::newRow(name) << QString::fromUtf8(en) << QString::fromUtf8(zh) << key;
    };
    row("MenuFile", "&File", "文件(&F)");
    row("MenuNew", "&New", "新建(&N)", QKeySequence(QStringLiteral("Ctrl+N")));
    row("MenuOpen", "&Open", "打开(&O)", QKeySequence(QStringLiteral("Ctrl+O")));
    row("MenuSave", "&Save", "保存(&S)", QKeySequence(QStringLiteral("Ctrl+S")));
    row("MenuSaveAs", "Save &As", "另存为(&A)");
    row("MenuCompare", "&Compare With File", "与文件比较(&C)");
    row("MenuBackups", "&Backups", "备份(&B)");
    row("MenuExit", "&Exit", "退出(&E)");
    row("MenuEdit", "&Edit", "编辑(&E)");
    row("MenuUndo", "&Undo", "撤销(&U)", QKeySequence(QStringLiteral("Ctrl+Z")));
    row("MenuRedo", "&Redo", "重做(&R)", QKeySequence(QStringLiteral("Ctrl+Y")));
    row("MenuProgram", "&Program", "编程(&P)");
    row("MenuTuneData", "&Tune Data", "调谐数据(&T)", QKeySequence(QStringLiteral("Ctrl+1")));
    row("MenuTuneSq", "S&Q", "SQ(&Q)", QKeySequence(QStringLiteral("Ctrl+2")));
    row("MenuRead", "&Read From Radio", "从对讲机读出数据(&R)",
        QKeySequence(QStringLiteral("Ctrl+R")));
    row("MenuWrite", "&Write To Radio", "向对讲机写入数据(&W)",
        QKeySequence(QStringLiteral("Ctrl+W")));
    row("MenuVerify", "&Verify Radio", "校验对讲机(&V)");
    row("MenuResend", "Resend &Unsent Values", "重发未发送的值(&U)");
    row("MenuAutoAlign", "&Auto Align...", "自动校准(&A)...");
    row("MenuSetting", "&Setting", "设置(&S)");
    row("MenuCom", "Set &Com", "串口设置(&C)");
    row("MenuLanguage", "Set &Language", "语言设置(&L)");
    row("MenuView", "&View", "视图(&V)");
    row("MenuTree", "Tree &View", "树视图(&V)");
    row("MenuToolBar", "&Toolbar", "工具栏(&T)");
    row("MenuStatus", "&Statusbar", "状态栏(&S)");
    row("MenuWindow", "&Window", "窗口(&W)");
    row("MenuCeng", "&Cascade", "层叠(&C)");
    row("MenuTile", "&Tile", "平铺(&T)");
    row("MenuCloseWindow", "Cl&ose Window", "关闭窗口(&O)",
        QKeySequence(QStringLiteral("Ctrl+F4")));
    row("MenuCloseAll", "Close All &Windows", "关闭所有窗口(&W)");
    row("MenuHelp", "&Help", "帮助(&H)");
    row("MenuAbout", "&About", "关于RQ73 Tune(&A)");
}

void TstUi::menusInBothLanguages()
{
    QFETCH(QString, english);
    QFETCH(QString, chinese);
    QFETCH(QKeySequence, shortcut);
    // The data tag doubles as the object name to look up.
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    // Menus are QMenu children and report title(); commands are actions found through p.action and
    // report text().
    auto caption = [&](Program &p) {
        if (auto *menu = p.window->findChild<QMenu *>(name))
            return menu->title();
        return p.action(name)->text();
    };
    Program p;
    QCOMPARE(caption(p), english);
    // Shortcuts are compared for actions only; a menu such as MenuFile has a mnemonic but no key.
    if (!p.window->findChild<QMenu *>(name))
        QCOMPARE(p.action(name)->shortcut(), shortcut);
    // Switching to Chinese and back again checks that captions are rebuilt in both directions, not
    // only on the first switch.
    p.chooseLanguage(1);
    QCOMPARE(caption(p), chinese);
    p.chooseLanguage(0);
    QCOMPARE(caption(p), english);
}

void TstUi::menuOrderAndSeparators()
{
    Program p;
    QStringList top;
    // Each top-level entry is read through its menu's object name, so the order is compared by
    // name and not by translated title.
    for (QAction *a : p.window->menuBar()->actions())
        top << a->menu()->objectName();
    QCOMPARE(top, QStringList({"MenuFile", "MenuEdit", "MenuProgram", "MenuSetting", "MenuView",
                               "MenuWindow", "MenuHelp"}));
    // Separators become "-" so their positions are compared along with the commands.
    auto items = [&](const char *menu) {
        QStringList names;
        for (QAction *a : p.window->findChild<QMenu *>(QString::fromLatin1(menu))->actions())
            names << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
        return names;
    };
    QCOMPARE(items("MenuFile"),
             QStringList({"MenuNew", "MenuOpen", "MenuSave", "MenuSaveAs", "-", "MenuCompare",
                          "MenuBackups", "-", "MenuRecentTitle", "-", "MenuExit"}));
    QCOMPARE(items("MenuEdit"), QStringList({"MenuUndo", "MenuRedo"}));
    QCOMPARE(items("MenuProgram"),
             QStringList({"MenuTuneData", "MenuTuneSq", "-", "MenuRead", "MenuWrite", "-",
                          "MenuVerify", "MenuResend", "MenuStopTx", "-", "MenuAutoAlign"}));
    QCOMPARE(items("MenuSetting"), QStringList({"MenuCom", "MenuLanguage", "MenuSafeWrite"}));
    QCOMPARE(items("MenuView"), QStringList({"MenuTree", "-", "MenuToolBar", "MenuStatus"}));
    QCOMPARE(items("MenuWindow"), QStringList({"MenuCeng", "MenuTile", "-", "MenuCloseWindow",
                                               "MenuCloseAll", "-", "WindowList1000"}));
    QCOMPARE(items("MenuHelp"), QStringList({"HelpKey", "-", "MenuAbout"}));
    // The three view toggles start checked because the tree, toolbar and status bar start visible.
    for (const char *toggle : {"MenuTree", "MenuToolBar", "MenuStatus"})
        QVERIFY(p.action(QString::fromLatin1(toggle))->isChecked());

    // No key of a child window's own menu may shadow a menu key of the frame.
    p.window->openFormTuneSq();
    // Both sub-windows are searched once the squelch window is open; QVERIFY2 prints the clashing
    // key when a system-menu shortcut equals one of the frame's File or Program keys.
    for (QMdiSubWindow *sub : p.children())
        for (QAction *own : sub->systemMenu()->actions())
            for (const QKeySequence &key : own->shortcuts())
                for (const char *name :
                     {"MenuNew", "MenuOpen", "MenuSave", "MenuRead", "MenuWrite"})
                    QVERIFY2(key != p.action(QString::fromLatin1(name))->shortcut(),
                             qPrintable(key.toString()));
}

void TstUi::toolbarInBothLanguages()
{
    Program p;
    auto *toolbar = p.window->findChild<QToolBar *>(QStringLiteral("Toolbar1"));
    // The keys are the actions' data() values, which stay Chinese in both languages and are the
    // same strings other tests pass to p.action, e.g. 写频 or 串口; only the tool tips change with the
    // language.
    const QStringList keys = {"新建", "打开", "保存", "-", "读取", "串口", "写频", "-", "帮助"};
    const QStringList english = {"New", "Open", "Save", "", "Read", "Set Com", "Write", "", "Help"};
    const QStringList chinese
        = {"新建", "打开", "保存", "", "读频", "串口设置", "写频", "", "帮助"};
    // Separators are matched by position alone; every other action must carry its key, the
    // expected tip and an icon.
    auto check = [&](const QStringList &tips) {
        const QList<QAction *> actions = toolbar->actions();
        QCOMPARE(actions.size(), keys.size());
        for (int i = 0; i < actions.size(); ++i) {
            if (keys[i] == QStringLiteral("-")) {
                QVERIFY(actions[i]->isSeparator());
                continue;
            }
            QCOMPARE(actions[i]->data().toString(), keys[i]);
            QCOMPARE(actions[i]->toolTip(), tips[i]);
            QVERIFY(!actions[i]->icon().isNull());
        }
    };
    check(english);
    p.chooseLanguage(1);
    check(chinese);
}

void TstUi::languageSwitch()
{
    Program p;
    // The squelch window is opened first to show what a language change does to open children.
    p.window->openFormTuneSq();
    QVERIFY(p.window->formTuneSq());
    QCOMPARE(p.children().size(), 2);

    p.chooseLanguage(1);
    QVERIFY(!p.state.LanguageIsEnglish);
    // Choosing Chinese stores Language as "False".
    QCOMPARE(SettingsStore::ReadRegistryText(QStringLiteral("Language")), QStringLiteral("False"));
    // The squelch window is closed and stays closed; the tune data window comes back in Chinese.
    QVERIFY(!p.window->formTuneSq());
    QVERIFY(p.window->formTune());
    QCOMPARE(p.children().size(), 1);
    QCOMPARE(p.window->formTune()->windowTitle(), QStringLiteral("调谐数据"));
    QVERIFY(p.windowListEntry(1000));
    QVERIFY(!p.windowListEntry(1003));
    QCOMPARE(p.windowListEntry(1000)->text(), QStringLiteral("调谐数据"));

    QCOMPARE(p.window->windowTitle(), QStringLiteral("RQ73 Tune[文件名:new.rdat]"));
    // The port panel is rebuilt in Chinese along with the caption's 文件名.
    QCOMPARE(p.panel(2), QStringLiteral("通信端口1"));
    QCOMPARE(p.panel(1), QStringLiteral("RQ73 Tune"));
    auto *tree = p.window->findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
    QTreeWidgetItem *root = tree->topLevelItem(0);
    // The root and the tune data node get new Chinese texts while SQ keeps its text, and Label1
    // keeps the English product name.
    QCOMPARE(root->text(0), QStringLiteral("RQ73电调"));
    QCOMPARE(root->child(0)->text(0), QStringLiteral("调制数据"));
    QCOMPARE(root->child(1)->text(0), QStringLiteral("SQ"));
    // Rebuilt, the tree shows its root folded.
    QVERIFY(!root->isExpanded());
    QCOMPARE(p.window->findChild<QLabel *>(QStringLiteral("Label1"))->text(),
             QStringLiteral("RQ73 Tune"));

    // Back to English stores "True".
    p.chooseLanguage(0);
    QCOMPARE(SettingsStore::ReadRegistryText(QStringLiteral("Language")), QStringLiteral("True"));
    QCOMPARE(p.window->windowTitle(), QStringLiteral("RQ73 Tune[FileName:new.rdat]"));
}

void TstUi::languageDialogWithoutChange()
{
    Program p;
    p.window->openFormTuneSq();
    FormTune *tune = p.window->formTune();
    // Choosing English while already in English stores nothing, so Language stays the empty value
    // init left, and the same FormTune object and the squelch window remain.
    p.chooseLanguage(0);
    QCOMPARE(SettingsStore::ReadRegistryText(QStringLiteral("Language")), QString());
    QCOMPARE(p.window->formTune(), tune);
    QVERIFY(p.window->formTuneSq());

    // Cancel changes nothing either, whatever was picked.
    whenModal([](QWidget *dialog) {
        dialog->findChild<QComboBox *>(QStringLiteral("ComboLanguage"))->setCurrentIndex(1);
        dialog->findChild<QPushButton *>(QStringLiteral("CommandCancel"))->click();
    });
    // The dialog is shown modally; the queued answer picks Chinese and then presses Cancel.
    p.window->SwitchLanguage();
    QVERIFY(p.state.LanguageIsEnglish);
    QCOMPARE(SettingsStore::ReadRegistryText(QStringLiteral("Language")), QString());
    QVERIFY(p.window->formTuneSq());
}

void TstUi::childReopenRule()
{
    Program p;
    FormTune *first = p.window->formTune();
    // Clicking the node of an open window only brings it forward.
    auto *tree = p.window->findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
    // child(0) is the Tune Data node; child(1), clicked further down, is SQ.
    QTreeWidgetItem *tuneNode = tree->topLevelItem(0)->child(0);
    emit tree->itemClicked(tuneNode, 0);
    QCOMPARE(p.window->formTune(), first);
    QCOMPARE(p.children().size(), 1);

    // Minimised, closed, reopened: normal.
    subWindowOf(first)->showMinimized();
    QCOMPARE(p.window->ChildWindowState(), 1);
    subWindowOf(first)->close();
    // Deferred deletes are flushed so the closed window is gone before formTune() and the window
    // list are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!p.window->formTune());
    QVERIFY(!p.windowListEntry(1000));
    emit tree->itemClicked(tuneNode, 0);
    QVERIFY(p.window->formTune());
    QMdiSubWindow *sub = subWindowOf(p.window->formTune());
    QVERIFY(!sub->isMinimized());
    QVERIFY(!sub->isMaximized());

    // Maximised, closed, reopened: maximised again.
    sub->showMaximized();
    QCOMPARE(p.window->ChildWindowState(), 2);
    sub->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    p.window->openFormTune();
    // The recorded state was 2, so the reopened window is maximised again.
    QVERIFY(subWindowOf(p.window->formTune())->isMaximized());

    // Normal, closed: the squelch window follows the state the last child recorded.
    subWindowOf(p.window->formTune())->showNormal();
    QCOMPARE(p.window->ChildWindowState(), 0);
    // The SQ node opens the squelch window in the state the tune window last recorded, 0, so it is
    // not maximised.
    emit tree->itemClicked(tree->topLevelItem(0)->child(1), 0);
    QVERIFY(p.window->formTuneSq());
    QVERIFY(!subWindowOf(p.window->formTuneSq())->isMaximized());
}

void TstUi::windowListEntriesAndChecks()
{
    Program p;
    p.window->openFormTuneSq();
    QAction *tune = p.windowListEntry(1000);
    QAction *sq = p.windowListEntry(1003);
    QVERIFY(tune && sq);
    QCOMPARE(sq->text(), QStringLiteral("SQ"));
    // The tune data entry comes before the SQ entry, and only the active window's entry is
    // checked.
    QCOMPARE(p.windowList(), QList<QAction *>({tune, sq}));
    QVERIFY(sq->isChecked());
    QVERIFY(!tune->isChecked());

    // Activating through the MDI area, not the menu, also moves the check.
    p.window->mdiArea()->setActiveSubWindow(subWindowOf(p.window->formTune()));
    QVERIFY(tune->isChecked());
    QVERIFY(!sq->isChecked());

    // Choosing an entry brings its window forward; choosing it again keeps its check.
    sq->trigger();
    QCOMPARE(p.window->mdiArea()->activeSubWindow(), subWindowOf(p.window->formTuneSq()));
    QVERIFY(sq->isChecked());
    // A second trigger on the active window's entry must leave it checked, whereas a plain
    // checkable QAction would toggle it off.
    sq->trigger();
    QVERIFY(sq->isChecked());
    QVERIFY(!tune->isChecked());

    // Closing removes the entry at once; no deferred-delete flush is needed before the list is
    // checked.
    subWindowOf(p.window->formTuneSq())->close();
    QVERIFY(!p.windowListEntry(1003));
    QVERIFY(!p.window->formTuneSq());
    QCOMPARE(p.windowList().size(), 1);
}

void TstUi::closeAllAndExitUnloadChildren()
{
    Program p;
    p.window->openFormTuneSq();
    // Close All closes every child, tune data included; after the flush children() is empty.
    p.action(QStringLiteral("MenuCloseAll"))->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(p.children().isEmpty());
    QVERIFY(p.windowList().isEmpty());
    QVERIFY(!p.window->formTune());

    p.window->openFormTune();
    p.window->openFormTuneSq();
    // MenuCeng is the Cascade command, as its caption in menusInBothLanguages shows.
    p.action(QStringLiteral("MenuCeng"))->trigger();
    QCOMPARE(p.children().size(), 2);
    // Cascaded windows keep a usable size, not just their title bars.
    for (QMdiSubWindow *sub : p.children())
        QVERIFY(sub->widget()->height() >= 400);
    // Exit hides the frame and unloads its children, leaving the window list empty, while p.window
    // itself still exists.
    p.action(QStringLiteral("MenuExit"))->trigger();
    QVERIFY(!p.window->isVisible());
    QVERIFY(p.windowList().isEmpty());
}

void TstUi::childWindowsFromTheKeyboard()
{
    Program p;
    p.window->activateWindow();
    // Key clicks become shortcuts only in the active window, so the test waits for activation
    // first.
    QVERIFY(QTest::qWaitForWindowActive(p.window.get()));
    // Ctrl+2 opens the squelch window and makes it active; Ctrl+1 then brings the tune data window
    // forward without opening a second one.
    QTest::keyClick(p.window.get(), Qt::Key_2, Qt::ControlModifier);
    QVERIFY(p.window->formTuneSq());
    QCOMPARE(p.window->mdiArea()->activeSubWindow(), subWindowOf(p.window->formTuneSq()));
    QTest::keyClick(p.window.get(), Qt::Key_1, Qt::ControlModifier);
    QCOMPARE(p.window->mdiArea()->activeSubWindow(), subWindowOf(p.window->formTune()));

    // Tiled, both windows lie inside the work area side by side.
    p.action(QStringLiteral("MenuTile"))->trigger();
    // Sub-windows are children of the viewport, so the viewport's own rect and their geometry
    // share coordinates and contains compares like with like.
    const QRect area = p.window->mdiArea()->viewport()->rect();
    const QRect tune = subWindowOf(p.window->formTune())->geometry();
    const QRect sq = subWindowOf(p.window->formTuneSq())->geometry();
    QVERIFY(area.contains(tune));
    QVERIFY(area.contains(sq));
    QVERIFY(!tune.intersects(sq));

    // Ctrl+F4 closes the window in front, from a box inside it.
    QWidget *inside = p.window->formTune()->focusWidget();
    QVERIFY(inside);
    QTest::keyClick(inside, Qt::Key_F4, Qt::ControlModifier);
    // The flush lets formTune() report null once Ctrl+F4 has closed the window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!p.window->formTune());
    QVERIFY(p.window->formTuneSq());
}

void TstUi::childWindowsStayInsideTheWorkArea()
{
    // A small screen: the windows' contents are larger than the work area.
    Program p;
    // At 700×500 the viewport is less than 600 pixels wide, as checked below, so the forms cannot
    // be shown at their full size.
    p.window->resize(700, 500);
    QMdiArea *area = p.window->mdiArea();
    // The tune window is set to normal first so both windows open unmaximised (state 0) and their
    // geometry matters.
    subWindowOf(p.window->formTune())->showNormal();
    QCOMPARE(p.window->ChildWindowState(), 0);
    p.window->openFormTuneSq();
    const QRect room = area->viewport()->rect();
    QVERIFY(room.width() < 600);
    // when names the step in the failure message, which also prints the room's rectangle.
    auto inside = [&](const char *when) {
        for (QMdiSubWindow *sub : area->subWindowList())
            QVERIFY2(room.contains(sub->geometry()),
                     qPrintable(QStringLiteral("%1: %2 outside %3,%4 %5x%6")
                                    .arg(QLatin1String(when), sub->windowTitle())
                                    .arg(room.x())
                                    .arg(room.y())
                                    .arg(room.width())
                                    .arg(room.height())));
    };
    inside("opened");
    p.action(QStringLiteral("MenuCeng"))->trigger();
    inside("cascaded");
    // Still a cascade: the windows stand apart, each with its title bar in view.
    const QList<QMdiSubWindow *> subs = area->subWindowList();
    QCOMPARE(subs.size(), 2);
    // Different positions show the cascade still offsets the windows after they were fitted inside
    // the room.
    QVERIFY(subs.at(0)->pos() != subs.at(1)->pos());
}

void TstUi::childKeysLeaveTheMenuBarAlone()
{
    // An Alt+letter that both a menu and a child's control claim does nothing at all.
    auto mnemonic = [](const QString &text) -> QChar {
        for (qsizetype i = text.indexOf(QLatin1Char('&')); i >= 0 && i + 1 < text.size();
             i = text.indexOf(QLatin1Char('&'), i + 2)) {
            if (text.at(i + 1) != QLatin1Char('&'))
                return text.at(i + 1).toUpper();
        }
        return {};
    };
    Program p;
    // Both languages are checked; MenuAutoAlign is triggered each time so whatever child it opens
    // is searched too.
    for (const int language : {0, 1}) {
        p.chooseLanguage(language);
        p.window->openFormTuneSq();
        p.action(QStringLiteral("MenuAutoAlign"))->trigger();
        // Maps each menu bar mnemonic to its caption; 文件(&F) gives F just as &File does.
        QMap<QChar, QString> menus;
        for (QAction *a : p.window->menuBar()->actions())
            menus.insert(mnemonic(a->text()), a->text());
        for (QMdiSubWindow *sub : p.children()) {
            for (QWidget *w : sub->widget()->findChildren<QWidget *>()) {
                QString text;
                if (auto *button = qobject_cast<QAbstractButton *>(w))
                    text = button->text();
                else if (auto *label = qobject_cast<QLabel *>(w); label && label->buddy())
                    text = label->text();
                const QChar key = mnemonic(text);
                QVERIFY2(key.isNull() || !menus.contains(key),
                         qPrintable(QStringLiteral("%1 of %2 and the menu %3")
                                        .arg(text, sub->windowTitle(), menus.value(key))));
            }
        }
    }
}

void TstUi::splitterLimits()
{
    Program p;
    MDIFormMain &w = *p.window;
    auto *pane = w.findChild<QWidget *>(QStringLiteral("PictureTree"));
    const double dpi = pane->logicalDpiX();

    // Dragging to the frame's left edge clamps at TreeMinimum; the pane is then that width plus
    // PaneMargin, converted at the pane's dpi.
    w.dragSplitterTo(w.mapToGlobal(QPoint(0, 100)));
    QCOMPARE(w.splitterTwips(), Twips::TreeMinimum);
    QCOMPARE(pane->width(), Twips::toPixels(Twips::TreeMinimum + Twips::PaneMargin, dpi));

    // Dragging near the right edge clamps at half the frame's outer width in twips: a 1000-pixel
    // frame at 96 dpi is 15000 twips, so the split stops at 7500.
    w.dragSplitterTo(w.mapToGlobal(QPoint(w.width() - 5, 100)));
    const int half = Twips::fromPixels(w.frameGeometry().width(), dpi) / 2;
    QCOMPARE(w.splitterTwips(), half);
    QCOMPARE(pane->width(), Twips::toPixels(half + Twips::PaneMargin, dpi));

    w.dragSplitterTo(w.mapToGlobal(QPoint(Twips::toPixels(3000, dpi), 100)));
    // An in-range drag lands within 15 twips of the target, which is one pixel at 96 dpi and
    // covers the rounding between pixels and twips.
    QVERIFY(qAbs(w.splitterTwips() - 3000) <= 15);

    // A real drag on the bar moves it too.
    auto *bar = w.findChild<QWidget *>(QStringLiteral("PictureSeparator"));
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(1, 10));
    const QPoint farLeft = w.mapToGlobal(QPoint(0, 100));
    // The move is built by hand so it carries Qt::LeftButton as held and a global position at the
    // frame's left edge, as a real drag between press and release would.
    QMouseEvent move(QEvent::MouseMove, QPointF(bar->mapFromGlobal(farLeft)), QPointF(farLeft),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &move);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(1, 10));
    QCOMPARE(w.splitterTwips(), Twips::TreeMinimum);
}

void TstUi::viewToggles()
{
    Program p;
    auto *pane = p.window->findChild<QWidget *>(QStringLiteral("PictureTree"));
    auto *toolbar = p.window->findChild<QToolBar *>(QStringLiteral("Toolbar1"));
    QStatusBar *status = p.window->statusBar();
    // The width is recorded to show that hiding and reshowing the tree keeps its size.
    const int width = pane->width();
    struct Toggle
    {
        const char *name;
        QWidget *part;
    } toggles[] = {{"MenuTree", pane}, {"MenuToolBar", toolbar}, {"MenuStatus", status}};
    for (const Toggle &t : toggles) {
        QAction *item = p.action(QString::fromLatin1(t.name));
        item->trigger();
        QVERIFY(!item->isChecked());
        QVERIFY(!t.part->isVisible());
        item->trigger();
        QVERIFY(item->isChecked());
        QVERIFY(t.part->isVisible());
    }
    QCOMPARE(pane->width(), width);
}

void TstUi::dialogsInChinese()
{
    // Ports lead nowhere so the COM dialog built below finds no real device.
    mapAllPortsNowhere();
    Program p;
    p.chooseLanguage(1);

    // The dialogs are built directly rather than through the menus, so their texts can be read
    // without a modal answer.
    FormLanguage language(p.state, p.window.get());
    QCOMPARE(language.windowTitle(), QStringLiteral("语言设置"));
    QCOMPARE(language.findChild<QLabel *>(QStringLiteral("LabelLanguage"))->text(),
             QStringLiteral("语言选择"));
    QCOMPARE(language.findChild<QPushButton *>(QStringLiteral("CommandOK"))->text(),
             QStringLiteral("确定(&O)"));
    QCOMPARE(language.findChild<QPushButton *>(QStringLiteral("CommandCancel"))->text(),
             QStringLiteral("取消(&C)"));
    auto *combo = language.findChild<QComboBox *>(QStringLiteral("ComboLanguage"));
    QCOMPARE(combo->itemText(0), QStringLiteral("英文"));
    QCOMPARE(combo->itemText(1), QStringLiteral("中文"));
    // The combo preselects Chinese because the state is now Chinese.
    QCOMPARE(combo->currentIndex(), 1);

    // The file filters follow the current language, as the English check at the end shows.
    QCOMPARE(dataFileFilters(), QStringList({QStringLiteral("对讲机数据文件(*.rdat)"),
                                             QStringLiteral("所有文件(*.*)")}));

    FormComPort com(p.state.ComPortNumber, p.window.get());
    QCOMPARE(com.windowTitle(), QStringLiteral("串口设置"));
    QCOMPARE(com.findChild<QLabel *>(QStringLiteral("LabelComPort"))->text(),
             QStringLiteral("串口"));
    QCOMPARE(com.findChild<QPushButton *>(QStringLiteral("CommandOK"))->text(),
             QStringLiteral("确定(&O)"));

    // Qt's own buttons follow too.
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));

    p.chooseLanguage(0);
    // A dialog built after switching back reads English, so captions are taken from the language
    // at construction.
    FormLanguage english(p.state, p.window.get());
    QCOMPARE(english.windowTitle(), QStringLiteral("Set Language"));
    QCOMPARE(english.findChild<QComboBox *>(QStringLiteral("ComboLanguage"))->itemText(1),
             QStringLiteral("Chinese"));
    QCOMPARE(dataFileFilters(), QStringList({QStringLiteral("Radio data file(*.rdat)"),
                                             QStringLiteral("All file(*.*)")}));
}

void TstUi::aboutWindow()
{
    Program p;
    // The texts are gathered in a fixed order: title, three labels, then the OK button.
    auto texts = [](frmAbout &about) {
        auto label = [&](const char *name) {
            return about.findChild<QLabel *>(QString::fromLatin1(name))->text();
        };
        return QStringList({about.windowTitle(), label("lblTitle"), label("lblVersion"),
                            label("lblDescription"),
                            about.findChild<QPushButton *>(QStringLiteral("cmdOK"))->text()});
    };
    {
        // Each about box lives in its own scope, so the Chinese one is built only after the
        // switch.
        frmAbout about(p.window.get());
        QCOMPARE(texts(about), QStringList({"About RQ73 Tune", "RQ73 Tune", "Version 1.0.7",
                                            "RQ73 Tune software is used for RQ73", "OK"}));
        // The disclaimer text is only checked as present, not compared.
        QVERIFY(!about.findChild<QLabel *>(QStringLiteral("lblDisclaimer"))->text().isEmpty());
    }
    p.chooseLanguage(1);
    {
        frmAbout about(p.window.get());
        QCOMPARE(texts(about),
                 QStringList(
                     {QStringLiteral("关于 RQ73 Tune"), "RQ73 Tune", QStringLiteral("版本 1.0.7"),
                      QStringLiteral("RQ73 Tune软件用于 RQ73 机型"), QStringLiteral("确定")}));
    }
    // Help > About shows it modally; OK closes it.
    whenModal([](QWidget *dialog) {
        QCOMPARE(dialog->objectName(), QStringLiteral("frmAbout"));
        dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    });
    // MenuAbout shows the box modally, so the answer above had to be queued first.
    p.action(QStringLiteral("MenuAbout"))->trigger();
}

void TstUi::fileDialog()
{
    // A bare session with no frame, so only ShowFileDialog and the session's file name take part.
    AppState state;
    ImageSession session(state);
    QTemporaryDir dir;

    // Save proposes the initial name; a name typed without extension gets ".rdat". The answer
    // only records what it saw, so a wrong dialog fails the test instead of hanging it.
    QString title, proposed, suffix;
    QStringList filters;
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    whenModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        title = modal->windowTitle();
        if (!dialog) {
            modal->close();
            return;
        }
        mode = dialog->acceptMode();
        suffix = dialog->defaultSuffix();
        filters = dialog->nameFilters();
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        proposed = name->text();
        // Pointing the dialog at the temporary folder puts the file there, so the returned path is
        // dir/radio7.rdat.
        dialog->setDirectory(dir.path());
        name->setText(QStringLiteral("radio7"));
        static_cast<QDialog *>(dialog)->accept();
    });
    // The third argument selects the kind of dialog; "OPEN" in capitals further down still gives
    // an open dialog.
    const QString saved = ShowFileDialog(&session, nullptr, QStringLiteral("Save"),
                                         QStringLiteral("Save"), QStringLiteral("new.rdat"));
    QCOMPARE(title, QStringLiteral("Save"));
    QCOMPARE(mode, QFileDialog::AcceptSave);
    QCOMPARE(suffix, QStringLiteral("rdat"));
    QCOMPARE(filters, QStringList({"Radio data file(*.rdat)", "All file(*.*)"}));
    QCOMPARE(proposed, QStringLiteral("new.rdat"));
    // The typed name radio7 plus the default suffix rdat gives radio7.rdat.
    QCOMPARE(saved, dir.filePath(QStringLiteral("radio7.rdat")));
    // The session keeps the bare file name, not the full path.
    QCOMPARE(session.fileName(), QStringLiteral("radio7.rdat"));

    // Cancel returns nothing and leaves the file name.
    whenModal([](QWidget *modal) { modal->close(); });
    QCOMPARE(ShowFileDialog(&session, nullptr, QStringLiteral("open"), QStringLiteral("Open"), {}),
             QString());
    QCOMPARE(session.fileName(), QStringLiteral("radio7.rdat"));

    // Open accepts only existing files.
    QFile existing(dir.filePath(QStringLiteral("kept.rdat")));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();
    // fileMode starts as AnyFile so the check proves the dialog itself set ExistingFile.
    QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
    whenModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog) {
            modal->close();
            return;
        }
        mode = dialog->acceptMode();
        fileMode = dialog->fileMode();
        // The full path of the existing empty file is typed, so the dialog accepts it wherever it
        // is browsing.
        dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))
            ->setText(existing.fileName());
        static_cast<QDialog *>(dialog)->accept();
    });
    QCOMPARE(ShowFileDialog(&session, nullptr, QStringLiteral("OPEN"), QStringLiteral("Open"), {}),
             existing.fileName());
    QCOMPARE(mode, QFileDialog::AcceptOpen);
    QCOMPARE(fileMode, QFileDialog::ExistingFile);
    // Open replaces the session's file name too, from radio7.rdat to kept.rdat.
    QCOMPARE(session.fileName(), QStringLiteral("kept.rdat"));
}

void TstUi::helpWindow()
{
    Program p;
    // HelpKey opens the help browser inside the frame with the English text.
    p.action(QStringLiteral("HelpKey"))->trigger();
    auto *browser = p.window->findChild<QTextBrowser *>(QStringLiteral("HelpBrowser"));
    QVERIFY(browser);
    QVERIFY(browser->isVisible());
    QVERIFY(browser->toPlainText().contains(QStringLiteral("Read From Radio")));

    p.chooseLanguage(1);
    // The toolbar's Help button does what F1 does, now in Chinese.
    p.action(QStringLiteral("帮助"))->trigger();
    QVERIFY(browser->toPlainText().contains(QStringLiteral("从对讲机读出数据")));
    // The second request reuses the same browser rather than adding another.
    QCOMPARE(p.window->findChildren<QTextBrowser *>(QStringLiteral("HelpBrowser")).size(), 1);
}

void TstUi::fullReadFromMenu()
{
    Radio radio;
    QVERIFY(radio.isOpen());
    radio.memory() = patternMemory();
    // COM4 is registered and stored so the frame reads it at start-up.
    QVERIFY(radio.registerAsComPort(4));
    SettingsStore::WriteRegistryText(QStringLiteral("ComPort"), QStringLiteral("4"));
    Program p;
    RadioImage before;
    before.WriteImageWord(5, 0x55AA55AA); // a gap word, never transferred
    // startWith installs the image with the start-up TX time index; gap words such as 5 must keep
    // their values through the read.
    p.session().startWith(before, TxTime::StartUpIndex);

    ProcessView seen;
    // The answer is queued before the trigger, because the read's window is modal and blocks the
    // trigger until it closes.
    closeProcessWhen(resultShown, seen);
    p.action(QStringLiteral("MenuRead"))->trigger();

    QCOMPARE(seen.caption, QStringLiteral("Read Data From Radio"));
    QCOMPARE(seen.progress, QStringLiteral("Complete:100%"));
    QCOMPARE(seen.result, QStringLiteral("Read Data OK"));
    QCOMPARE(seen.lines.first(), QStringLiteral("TX:54 55 4E 45 4 0 0 1 "));
    // Each request gives a TX line and a reply line, so 12 requests give 24 lines; the whole log
    // is printed on failure.
    QVERIFY2(seen.lines.size() == 24, qPrintable(seen.lines.join(QLatin1Char('\n'))));
    // Twelve requests cover the five ranges transferredWord lists.
    QCOMPARE(radio.requests().size(), 12);
    QVERIFY(holdsRadioWords(p.session().image(), radio, TransferKind::FullRead));
    // Of words 0 to 279, the transferred ones hold the radio's values, word 5 keeps 0x55AA55AA,
    // and every other gap word stays 0 from the fresh image.
    for (int w = 0; w < 280; ++w) {
        const qint32 expected
            = transferredWord(w) ? radio.memoryWord(w) : (w == 5 ? 0x55AA55AA : 0);
        QCOMPARE(p.session().word(w), expected);
    }
}

void TstUi::menuReadRefreshesOpenTuneWindows()
{
    Radio radio;
    radio.setMemoryWord(0, -42);    // frequency adjustment
    radio.setMemoryWord(65, 77);    // mid band squelch
    radio.setMemoryWord(168, 1234); // squelch level 6, on
    radio.setMemoryWord(276, 999);  // AM reference: never transferred
    QVERIFY(radio.registerAsComPort(4));
    SettingsStore::WriteRegistryText(QStringLiteral("ComPort"), QStringLiteral("4"));
    Program p;
    RadioImage before;
    // Word 276 is set locally to 5 and must survive the read, since it lies outside the
    // transferred ranges.
    before.WriteImageWord(276, 5);
    p.session().startWith(before, TxTime::StartUpIndex);
    p.window->openFormTuneSq();
    // The tune window is opened last so it is in front while the squelch window is refreshed
    // behind it.
    p.window->openFormTune();
    QVERIFY(p.window->formTune() && p.window->formTuneSq());
    auto text = [](QWidget *window, const QString &name) {
        return window->findChild<QLineEdit *>(name)->text();
    };
    // Before the read the frequency box shows 0 from the empty image.
    QCOMPARE(text(p.window->formTune(), QStringLiteral("TextFreqAdjust")), QStringLiteral("0"));

    ProcessView seen;
    closeProcessWhen(resultShown, seen);
    p.action(QStringLiteral("MenuRead"))->trigger();
    QCOMPARE(seen.result, QStringLiteral("Read Data OK"));

    // Both windows show the new image at once, without being activated again.
    QCOMPARE(text(p.window->formTune(), QStringLiteral("TextFreqAdjust")), QStringLiteral("-42"));
    // The tune window's TextSq(1) shows word 65; the squelch window's TextSq(40) shows word 168
    // and TextSq(148) word 276, which keeps the local 5.
    QCOMPARE(text(p.window->formTune(), QStringLiteral("TextSq(1)")), QStringLiteral("77"));
    QCOMPARE(text(p.window->formTuneSq(), QStringLiteral("TextSq(40)")), QStringLiteral("1234"));
    QCOMPARE(text(p.window->formTuneSq(), QStringLiteral("TextSq(148)")), QStringLiteral("5"));
    // A refresh moves sliders but sends nothing live.
    QCoreApplication::processEvents();
    QVERIFY(radio.liveFrames().isEmpty());
}

void TstUi::fullWriteFromToolbarInChinese()
{
    Radio radio;
    QVERIFY(radio.registerAsComPort(4));
    SettingsStore::WriteRegistryText(QStringLiteral("ComPort"), QStringLiteral("4"));
    Program p;
    RadioImage image;
    // assign loads the pattern into the image; it reports whether the bytes were taken.
    QVERIFY(image.assign(patternMemory()));
    p.session().startWith(image, TxTime::StartUpIndex);
    p.chooseLanguage(1);

    // The image came from nowhere, so the write asks first.
    QString title, question;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    ProcessView seen;
    whenModal([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        title = box->windowTitle();
        question = box->text();
        icon = box->icon();
        // The transfer window's answer is queued from inside the question's handler, so it waits
        // for the modal that appears only after OK.
        closeProcessWhen(resultShown, seen);
        box->button(QMessageBox::Ok)->click();
    });
    // The toolbar's write action is found by its Chinese key 写频.
    p.action(QStringLiteral("写频"))->trigger();

    QCOMPARE(title, QStringLiteral("RQ73 Tune"));
    QCOMPARE(icon, QMessageBox::Warning);
    QVERIFY2(question.startsWith(QStringLiteral("程序中的数据")), qPrintable(question));
    QCOMPARE(seen.caption, QStringLiteral("向对讲机写入数据"));
    QCOMPARE(seen.progress, QStringLiteral("完成进度:100%"));
    QCOMPARE(seen.result, QStringLiteral("写频成功"));
    QCOMPARE(radio.requests().size(), 12);
    // Across 512 radio words, each transferred word now equals the session's and every other stays
    // 0, because this radio started empty.
    for (int w = 0; w < 512; ++w)
        QCOMPARE(radio.memoryWord(w), transferredWord(w) ? p.session().word(w) : 0);
}

void TstUi::refreshAfterReadOnly()
{
    Radio radio;
    QVERIFY(radio.registerAsComPort(4));
    AppState state;
    state.ComPortNumber = 4;
    // No frame here: the session alone prepares each job and FormProcess runs it directly.
    ImageSession session(state);
    session.setTransferTimings(answeringTimings());
    int refreshed = 0;
    // imageReplaced counts refreshes of the image: the squelch write must not fire it and the
    // squelch read fires it once.
    connect(&session, &ImageSession::imageReplaced, this, [&] { ++refreshed; });
    // The write runs first so the count is checked at 0 before the read raises it to 1.
    for (bool isRead : {false, true}) {
        TransferJob *job = session.prepareTransfer(isRead ? TransferKind::SquelchRead
                                                          : TransferKind::SquelchWrite);
        QVERIFY(job);
        FormProcess process(*job);
        ProcessView seen;
        closeProcessWhen(resultShown, seen);
        // exec returns once closeProcessWhen has seen the result and closed the window.
        process.exec();
        QCOMPARE(seen.progress, QStringLiteral("Complete:100%"));
        QCOMPARE(refreshed, isRead ? 1 : 0);
    }
    // Squelch transfers move words 128 to 275 in five blocks each.
    QCOMPARE(radio.requests().size(), 10);
    QCOMPARE(radio.requests().first().firstWord, 128);
}

// A transfer that runs without a window (an alignment run's) holds the cable: Read, Write and
// Verify say so and send nothing.
void TstUi::secondTransferIsRefused()
{
    Radio radio;
    // Every request goes unanswered, so the first block is still awaited while the three commands
    // are tried.
    radio.setFaultPlan([](int) { return SimulatedRadio::Fault::Silent; });
    QVERIFY(radio.registerAsComPort(4));
    Program p;
    p.state.ComPortNumber = 4;
    TransferTimings slow = fastTimings();
    // A 5 s time-out keeps the first request pending through all three refusals.
    slow.replyTimeoutMs = 5000;
    p.window->setTransferTimings(slow);
    TransferJob *running = p.window->session().prepareTransfer(TransferKind::FullRead);
    QVERIFY(running);
    // The job starts without a window, standing for the one that holds the cable.
    running->start();
    // TRY_COMPARE waits until the first request has reached the radio, so the job is known to be
    // running.
    TRY_COMPARE(radio.requests().size(), 1);
    for (const char *command : {"MenuRead", "MenuWrite", "MenuVerify"}) {
        QString name, text;
        whenModal([&](QWidget *box) {
            name = box->objectName();
            text = qobject_cast<QMessageBox *>(box)->text();
            box->close();
        });
        // Each command is answered by a TransferBusy box, which the handler closes.
        p.action(QLatin1String(command))->trigger();
        QCOMPARE(name, QStringLiteral("TransferBusy"));
        QCOMPARE(text, QStringLiteral("Another transfer with the radio is still running; wait "
                                      "until it has ended."));
    }
    // Still one request: none of the three commands sent anything.
    QCOMPARE(radio.requests().size(), 1);
    // Cancelling ends the running job before the radio and frame are destroyed.
    running->cancel();
}

void TstUi::missingPortIsReported()
{
    mapAllPortsNowhere();
    AppState state;
    // COM7 maps to /nonexistent/rq73-test-port7, which cannot be opened.
    prepareFullRead(state, 7);
    // The job is built directly with an empty image and the fast timings.
    TransferJob job(TransferKind::FullRead, state.ComPortNumber, RadioImage());
    job.setTimings(fastTimings());
    FormProcess process(job);
    QString text, reason;
    ProcessView seen;
    // The message comes up over the window as soon as it shows.
    whenModal([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (box) {
            text = box->text();
            reason = box->informativeText();
        }
        // Queued before the box closes, for the transfer window that is modal again afterwards.
        whenModal([&](QWidget *process) {
            seen = ProcessView::of(process);
            process->close();
        });
        modal->close();
    });
    process.exec();
    QCOMPARE(text, QStringLiteral("Please reselect COM port!"));
    // The informative text names the device path and says it does not exist; the reason is printed
    // on failure.
    QVERIFY2(reason.contains(QStringLiteral("/nonexistent/rq73-test-port7"))
                 && reason.contains(QStringLiteral("does not exist")),
             qPrintable(reason));
    // Nothing was sent: the log is empty, no result is shown and progress stays at 0%.
    QVERIFY(seen.lines.isEmpty());
    QVERIFY(!seen.resultShown);
    QCOMPARE(seen.progress, QStringLiteral("Complete:0%"));
    QVERIFY(!process.succeeded());
}

void TstUi::deadRadioAsksRetryOrCancel()
{
    Radio radio;
    radio.setFaultPlan([](int) { return SimulatedRadio::Fault::Silent; });
    QVERIFY(radio.registerAsComPort(4));
    AppState state;
    prepareFullRead(state, 4);
    TransferJob job(TransferKind::FullRead, state.ComPortNumber, RadioImage());
    job.setTimings(fastTimings());
    FormProcess process(job);
    QString question;
    ProcessView seen;
    bool closableWhileAsking = true;
    // The first modal is the transfer window; the question is queued as a modal over it by passing
    // the window as second argument.
    whenModal([&](QWidget *window) {
        whenModal(
            [&, window](QWidget *box) {
                question = qobject_cast<QMessageBox *>(box)->text();
                seen = ProcessView::of(window);
                // While the question is up the window's Close button is hidden, so the only way on
                // is the question.
                closableWhileAsking
                    = window->findChild<QPushButton *>(QStringLiteral("CommandClose"))
                          ->isVisibleTo(window);
                // Once cancelled, the window's Close button ends it.
                whenModal([](QWidget *process) {
                    auto *close = process->findChild<QPushButton *>(QStringLiteral("CommandClose"));
                    // TRY_VERIFY waits for Close to appear after the cancel.
                    TRY_VERIFY(close->isVisibleTo(process));
                    QCOMPARE(close->accessibleName(), QStringLiteral("Close"));
                    close->click();
                });
                qobject_cast<QMessageBox *>(box)->button(QMessageBox::Cancel)->click();
            },
            window);
    });
    process.exec();
    QVERIFY(!closableWhileAsking);
    QVERIFY(!process.isVisible());
    QCOMPARE(question, QStringLiteral("Check connection!Retry or cancel?"));
    // Eleven tries of the first block, each a TX line and a No Data line, give 22 lines and 11
    // requests before the question.
    QCOMPARE(seen.lines.count(QStringLiteral("No Data")), 11);
    QCOMPARE(seen.lines.size(), 22);
    QCOMPARE(radio.requests().size(), 11);
    QVERIFY(!seen.resultShown);
    QVERIFY(!process.succeeded());
    // A cancelled transfer leaves no transfer settings behind.
}

void TstUi::retryAfterTheQuestionCarriesOn()
{
    Radio radio;
    radio.memory() = patternMemory();
    // The cable is loose for the first eleven tries, then the radio answers.
    radio.setFaultPlan(
        [](int i) { return i < 11 ? SimulatedRadio::Fault::Silent : SimulatedRadio::Fault::None; });
    QVERIFY(radio.registerAsComPort(4));
    AppState state;
    prepareFullRead(state, 4);
    // Once the radio answers, a time-out would be a repeat of its own; a little more room than
    // the shortest keeps a busy machine from adding one.
    TransferTimings timings = fastTimings();
    timings.replyTimeoutMs = 150;
    TransferJob job(TransferKind::FullRead, state.ComPortNumber, RadioImage());
    job.setTimings(timings);
    FormProcess process(job);
    ProcessView seen;
    whenModal([&](QWidget *window) {
        whenModal(
            [&, window](QWidget *box) {
                // The transfer window's answer is queued before Retry, so it is ready when the
                // window is modal again and polls for the result.
                closeProcessWhen(resultShown, seen);
                qobject_cast<QMessageBox *>(box)->button(QMessageBox::Retry)->click();
            },
            window);
    });
    process.exec();
    QCOMPARE(seen.result, QStringLiteral("Read Data OK"));
    QVERIFY(process.succeeded());
    // The read carried on to the end: the job's image holds the radio's transferred words and 0
    // elsewhere.
    for (int w = 0; w < 280; ++w)
        QCOMPARE(job.image().ReadImageWord(w), transferredWord(w) ? radio.memoryWord(w) : 0);
    // Eleven tries of block 0 without an answer, then the question; Retry carries on with the
    // same block, whose answer is the first one shown. What the read costs from there depends on
    // the machine: the radio beside the tool hears requests in its thread, and a busy moment
    // there can cost a try.
    const QString firstRequest = seen.lines.first();
    QVERIFY(firstRequest.startsWith(QStringLiteral("TX:")));
    for (int i = 0; i < 11; ++i) {
        QCOMPARE(seen.lines.at(2 * i), firstRequest);
        QCOMPARE(seen.lines.at(2 * i + 1), QStringLiteral("No Data"));
    }
    // Index 22 repeats the first request and index 23 is its reply, the first RX line.
    QCOMPARE(seen.lines.at(22), firstRequest);
    QVERIFY(seen.lines.at(23).startsWith(QStringLiteral("RX:6 ")));
    // At least 11 silent tries plus 12 answered blocks; a busy machine may add a repeat, hence >=
    // rather than ==.
    QVERIFY(radio.requests().size() >= 11 + 12);
}

void TstUi::escapeWaitsForTheTransfer()
{
    Radio radio;
    radio.setFaultPlan([](int) { return SimulatedRadio::Fault::Silent; });
    QVERIFY(radio.registerAsComPort(4));
    AppState state;
    prepareFullRead(state, 4);
    TransferTimings slow = fastTimings();
    // A 2 s time-out keeps the first request pending while Escape is pressed.
    slow.replyTimeoutMs = 2000;
    TransferJob job(TransferKind::FullWrite, state.ComPortNumber, RadioImage());
    job.setTimings(slow);
    FormProcess process(job);
    bool openAfterEscape = false;
    bool closedByButton = false;
    whenModal([&](QWidget *window) {
        (void)waitUntil([&] { return !radio.requests().isEmpty(); }, 5000);
        QTest::keyClick(window, Qt::Key_Escape);
        QCoreApplication::processEvents();
        // Escape during a transfer is ignored, so the window is still visible.
        openAfterEscape = window->isVisible();
        // The window's close button still stops it.
        window->close();
        closedByButton = !window->isVisible();
    });
    process.exec();
    QVERIFY(openAfterEscape);
    QVERIFY(closedByButton);
    QVERIFY(!process.succeeded());
    // One request: closing ended the job before any retry was sent.
    QCOMPARE(radio.requests().size(), 1);

    // Once the transfer is over, Escape closes the window as any dialog's.
    Radio good;
    // A second, answering radio on COM5 gives a transfer that finishes.
    QVERIFY(good.registerAsComPort(5));
    prepareFullRead(state, 5);
    TransferJob read(TransferKind::FullRead, state.ComPortNumber, RadioImage());
    read.setTimings(answeringTimings());
    FormProcess done(read);
    whenModal([&](QWidget *window) {
        (void)waitUntil([&] { return resultShown(window); }, 10000);
        // Once the result shows, Escape closes the window and exec returns.
        QTest::keyClick(window, Qt::Key_Escape);
    });
    done.exec();
    QVERIFY(!done.isVisible());
    QVERIFY(done.succeeded());
}

void TstUi::writeAsksWithoutSource_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("hasSource");
    QTest::addColumn<bool>("answerOk");

    // command is an action name, the toolbar key 写频, or "Ctrl+W" for a key click; hasSource runs a
    // full read first; answerOk picks the question's button.
    QTest::newRow("menu, fresh, cancel") << "MenuWrite" << false << false;
    QTest::newRow("toolbar, fresh, cancel") << "写频" << false << false;
    QTest::newRow("key, fresh, cancel") << "Ctrl+W" << false << false;
    QTest::newRow("menu, fresh, ok") << "MenuWrite" << false << true;
    QTest::newRow("menu, read before") << "MenuWrite" << true << true;
    QTest::newRow("key, read before") << "Ctrl+W" << true << true;
}

void TstUi::writeAsksWithoutSource()
{
    QFETCH(QString, command);
    QFETCH(bool, hasSource);
    QFETCH(bool, answerOk);

    Radio radio;
    radio.memory() = patternMemory();
    QVERIFY(radio.registerAsComPort(4));
    SettingsStore::WriteRegistryText(QStringLiteral("ComPort"), QStringLiteral("4"));
    Program p;
    ProcessView seen;
    if (hasSource) {
        // A full read from the radio gives the image its source.
        closeProcessWhen(resultShown, seen);
        p.action(QStringLiteral("MenuRead"))->trigger();
        QVERIFY(p.session().hasSource());
        // The read's requests and bytes are dropped so the counts below are the write's alone.
        radio.clearRecords();
    } else {
        QVERIFY(!p.session().hasSource());
    }

    QString asked;
    // The same handler meets either the question or, when no question is asked, the transfer
    // window directly.
    whenModal([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box) {
            // No question: this is the transfer window.
            seen = {};
            (void)waitUntil([&] { return resultShown(modal); }, 10000);
            seen = ProcessView::of(modal);
            modal->close();
            return;
        }
        asked = box->text();
        QCOMPARE(box->windowTitle(), QStringLiteral("RQ73 Tune"));
        QCOMPARE(box->icon(), QMessageBox::Warning);
        QCOMPARE(box->standardButtons(), QMessageBox::Ok | QMessageBox::Cancel);
        // Only OK queues an answer for the transfer window; after Cancel no window follows.
        if (answerOk)
            closeProcessWhen(resultShown, seen);
        box->button(answerOk ? QMessageBox::Ok : QMessageBox::Cancel)->click();
    });
    if (command.startsWith(QStringLiteral("Ctrl"))) {
        p.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(p.window.get()));
        // The key goes to the tune window, inside the maximised child, after the frame is made
        // active.
        QTest::keyClick(p.window->formTune(), Qt::Key_W, Qt::ControlModifier);
    } else {
        p.action(command)->trigger();
    }

    // A question is asked exactly when the image has no source.
    QCOMPARE(asked.isEmpty(), hasSource);
    if (!asked.isEmpty())
        QVERIFY(asked.startsWith(QStringLiteral("The data in this program has not been read")));
    if (!answerOk) {
        // After Cancel the radio received not a single byte.
        QVERIFY(radio.receivedBytes().isEmpty());
        QVERIFY(!seen.resultShown);
        return;
    }
    QCOMPARE(seen.result, QStringLiteral("Write Data OK"));
    QCOMPARE(radio.requests().size(), 12);
}

void TstUi::helpKeyOverDialogs_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("about") << "MenuAbout";
    QTest::newRow("set com") << "MenuCom";
    QTest::newRow("set language") << "MenuLanguage";
    QTest::newRow("transfer window") << "MenuRead";
}

void TstUi::helpKeyOverDialogs()
{
    QFETCH(QString, command);
    // All ports lead nowhere except COM1, the default port, where a silent radio keeps the
    // MenuRead row's transfer window open rather than failing on a missing port.
    mapAllPortsNowhere();
    Radio radio;
    radio.setFaultPlan([](int) { return SimulatedRadio::Fault::Silent; });
    QVERIFY(radio.registerAsComPort(1));
    Program p;
    bool helpShown = false;
    whenModal([&](QWidget *dialog) {
        // F1 goes to the dialog's focused control when it has one, as a user's key would.
        QWidget *focus = dialog->focusWidget() ? dialog->focusWidget() : dialog;
        QTest::keyClick(focus, Qt::Key_F1);
        auto *browser = dialog->findChild<QTextBrowser *>(QStringLiteral("HelpBrowser"));
        helpShown = browser && browser->isVisible()
                    && browser->toPlainText().contains(QStringLiteral("Read From Radio"));
        // The help window belongs to the dialog, so the dialog does not hold it back.
        helpShown = helpShown && browser->window()->parentWidget() == dialog;
        // reject ends each dialog, the transfer window included, so trigger returns.
        qobject_cast<QDialog *>(dialog)->reject();
    });
    p.action(command)->trigger();
    QVERIFY(helpShown);
}

void TstUi::comDialogProbesOnlyExistingDevices()
{
    mapAllPortsNowhere();
    Radio radio;
    QVERIFY(radio.registerAsComPort(2));
    // Built with port 2 in use; of COM1 to COM99 only COM2 maps to a device, so the list holds one
    // entry.
    FormComPort dialog(2);
    auto *combo = dialog.findChild<QComboBox *>(QStringLiteral("ComboComPort"));
    QCOMPARE(combo->count(), 1);
    QCOMPARE(combo->currentText(), QStringLiteral("COM2"));
    // Probing opened and closed the radio's port without a byte.
    QVERIFY(radio.receivedBytes().isEmpty());
    SerialPort port;
    // Opening COM2 afterwards succeeds, so the probe released the port.
    QVERIFY(openSerialPort(port, 2).ok());
}

// A settings file set aside as unsafe to read is named at start-up, once.
void TstUi::setAsideSettingsAreReported()
{
    const QString file = SettingsStore::location();
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    // The file holds ComPort=3 together with a value the store sets aside instead of reading.
    QVERIFY(TestData::writeBytes(file, "[General]\nComPort=3\nx=@Variant(\\0\\0\\0\\x7f)\n"));
    QStringList messages;
    whenModal([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        messages << box->objectName() + QLatin1Char('|') + box->text();
        box->accept();
    });
    Program p;
    // The message may arrive after the frame is built, so the count is polled for up to 10 s.
    TRY_COMPARE_WITH_TIMEOUT(messages.size(), 1, 10000);
    // The stored 3 is not used: the set-aside file is not read, so the port falls back to 1.
    QCOMPARE(p.state.ComPortNumber, 1);
    QVERIFY(messages.first().startsWith(QStringLiteral("SettingsSetAside|")));
    // The box names the file's new name, with .unreadable added, which the test then removes.
    QVERIFY(messages.first().contains(file + QStringLiteral(".unreadable")));
    QFile::remove(file + QStringLiteral(".unreadable"));
}

void TstUi::malformedSettingsAreReported()
{
    const QString file = SettingsStore::location();
    {
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The missing ']' makes the file malformed, which isMalformed confirms before start-up.
        f.write("[General\nComPort=3\n");
    }
    QVERIFY(SettingsStore::isMalformed());
    QStringList messages;
    auto answer = [&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        messages << box->objectName() + QLatin1Char('|') + box->text();
        box->accept();
    };
    whenModal(answer);
    {
        Program p;
        TRY_COMPARE_WITH_TIMEOUT(messages.size(), 1, 10000);
        QCOMPARE(p.state.ComPortNumber, 1);
        QVERIFY(messages.first().startsWith(QStringLiteral("SettingsMalformed|")));
        QVERIFY(messages.first().contains(file));

        // A choice cannot be saved to such a file, and the user is told so; it still applies.
        whenModal([&](QWidget *dialog) {
            // The save-failed box comes up over the language dialog, so its answer is queued as a
            // modal over the dialog.
            whenModal(answer, dialog);
            dialog->findChild<QComboBox *>(QStringLiteral("ComboLanguage"))->setCurrentIndex(1);
            dialog->findChild<QPushButton *>(QStringLiteral("CommandOK"))->click();
        });
        p.action(QStringLiteral("MenuLanguage"))->trigger();
        QCOMPARE(messages.size(), 2);
        QVERIFY(messages.last().startsWith(QStringLiteral("SettingsSaveFailed|")));
        QVERIFY(messages.last().contains(file));
        // The stored value failed, yet the frame is now in Chinese.
        QVERIFY(!p.state.LanguageIsEnglish);
    }
    // Said once per run: a second frame does not say it again.
    Program again;
    // The short wait gives the second frame time to show a message; none comes.
    QTest::qWait(50);
    QCOMPARE(messages.size(), 2);
    QFile::remove(file);
}

void TstUi::closingMidTransferStopsIt()
{
    Radio radio;
    radio.memory() = patternMemory();
    radio.setPaced(true);
    // The sixth block never gets an answer, so the window is closed while a reply is awaited.
    radio.setFaultPlan(
        [](int i) { return i == 5 ? SimulatedRadio::Fault::Silent : SimulatedRadio::Fault::None; });
    QVERIFY(radio.registerAsComPort(4));
    AppState state;
    prepareFullRead(state, 4);
    // The radio answers the first five blocks: a time-out with room for a busy machine, short
    // enough to show that nothing follows the close.
    TransferTimings timings = fastTimings();
    timings.replyTimeoutMs = 300;
    ImageSession session(state);
    session.setTransferTimings(timings);
    // The job comes from the session, so the blocks it reads go back into that session.
    TransferJob *job = session.prepareTransfer(TransferKind::FullRead);
    QVERIFY(job);
    auto process = std::make_unique<FormProcess>(*job);
    whenModal([&](QWidget *window) {
        (void)waitUntil([&] { return radio.requests().size() == 6; }, 10000);
        window->close();
    });
    process->exec();
    QVERIFY(!process->succeeded());
    // The window is destroyed before the wait, so any later request would come from a transfer
    // left running.
    process.reset();
    // Long enough for the time-outs the closed window would have had.
    QTest::qWait(3 * timings.replyTimeoutMs);
    QCOMPARE(radio.requests().size(), 6);
    // Blocks 0; 16-47; 48-51; 61-63; 64-77 arrived and stay; the rest was never read.
    for (int w : {0, 16, 47, 51, 61, 77})
        QCOMPARE(session.word(w), radio.memoryWord(w));
    // Samples from the blocks never read stay 0.
    for (int w : {80, 115, 128, 275})
        QCOMPARE(session.word(w), 0);
    // The session took the blocks read and says the image came from a read cut short.
    QCOMPARE(session.source(), ImageSource::PartialRead);
    QVERIFY(!session.hasSource());
    // The port is free again.
    SerialPort port;
    QVERIFY(openSerialPort(port, 4).ok());
}

void TstUi::comPortListAndChoice()
{
    mapAllPortsNowhere();
    // Two radios, on COM5 and COM12, so the list has two entries.
    Radio low, high;
    QVERIFY(low.registerAsComPort(5));
    QVERIFY(high.registerAsComPort(12));
    SettingsStore::WriteRegistryText(QStringLiteral("ComPort"), QStringLiteral("12"));
    Program p;
    QCOMPARE(p.panel(2), QStringLiteral("COM12"));

    QStringList entries;
    QString selected, device;
    whenModal([&](QWidget *dialog) {
        auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("ComboComPort"));
        for (int i = 0; i < combo->count(); ++i)
            entries << combo->itemText(i);
        // The stored 12 is preselected, and LabelDevice shows the device path behind it.
        selected = combo->currentText();
        device = dialog->findChild<QLabel *>(QStringLiteral("LabelDevice"))->text();
        // Index 0 is COM5, so OK switches the port to 5.
        combo->setCurrentIndex(0);
        dialog->findChild<QPushButton *>(QStringLiteral("CommandOK"))->click();
    });
    // The toolbar action is found by its key 串口.
    p.action(QStringLiteral("串口"))->trigger();
    // COM5 comes before COM12, an order a plain text sort would reverse.
    QCOMPARE(entries, QStringList({"COM5", "COM12"}));
    QCOMPARE(selected, QStringLiteral("COM12"));
    QCOMPARE(device, high.devicePath());
    QCOMPARE(p.state.ComPortNumber, 5);
    QCOMPARE(SettingsStore::ReadRegistryText(QStringLiteral("ComPort")), QStringLiteral("5"));
    QCOMPARE(p.panel(2), QStringLiteral("COM5"));
}

void TstUi::comPortFallsBackToFirst()
{
    mapAllPortsNowhere();
    Radio radio;
    QVERIFY(radio.registerAsComPort(9));
    // The stored COM3 has no device; only COM9 does.
    SettingsStore::WriteRegistryText(QStringLiteral("ComPort"), QStringLiteral("3"));
    Program p;
    whenModal([](QWidget *dialog) {
        dialog->findChild<QPushButton *>(QStringLiteral("CommandCancel"))->click();
    });
    p.action(QStringLiteral("MenuCom"))->trigger();
    // The port in use is gone: the first one listed is used from now on, but not stored.
    QCOMPARE(p.state.ComPortNumber, 9);
    QCOMPARE(p.panel(2), QStringLiteral("COM9"));
    QCOMPARE(SettingsStore::ReadRegistryText(QStringLiteral("ComPort")), QStringLiteral("3"));
}

void TstUi::comPortEmptyList()
{
    mapAllPortsNowhere();
    // With port 3 in use and no device reachable, the list is empty.
    FormComPort dialog(3);
    auto *combo = dialog.findChild<QComboBox *>(QStringLiteral("ComboComPort"));
    QCOMPARE(combo->count(), 0);
    QVERIFY(dialog.findChild<QLabel *>(QStringLiteral("LabelDevice"))
                ->text()
                .startsWith(QStringLiteral("No port can be opened now.")));
    // OK with an empty list still accepts; the port in use stays 3 and chosenPort reports 0.
    dialog.CommandOK_Click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.portInUse(), 3);
    QCOMPARE(dialog.chosenPort(), 0);
}

void TstUi::keysReachTheirCommands()
{
    // Every port leads nowhere, so each transfer stops at the missing-port message, which
    // answerTransferWithoutPort answers.
    mapAllPortsNowhere();
    Program p;
    // Data from a file: the write goes ahead without asking whether the image may be written.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("radio.rdat"));
    // A file holding an empty image and the start-up TX index gives the session a source once
    // opened.
    QVERIFY(WriteToFile(file, RadioImage(), TxTime::StartUpIndex).ok());
    QVERIFY(p.session().open(file).ok());
    QVERIFY(p.session().hasSource());
    // The keys work while the focus is inside the maximised tune data window.
    QWidget *inside = p.window->formTune();
    struct Key
    {
        int key;
        const char *caption;
    } keys[] = {{Qt::Key_W, "Write Data To Radio"}, {Qt::Key_R, "Read Data From Radio"}};
    for (const Key &k : keys) {
        // Shortcuts reach only the active window, which a closed dialog may have left unset.
        p.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(p.window.get()));
        QString caption;
        // The answer is queued before the key click, since the transfer window opens modally.
        answerTransferWithoutPort(caption);
        QTest::keyClick(inside, Qt::Key(k.key), Qt::ControlModifier);
        QCOMPARE(caption, QString::fromLatin1(k.caption));
    }
    QString caption;
    answerTransferWithoutPort(caption);
    // The toolbar keys 读取 and 写频 open the same transfer windows as the keys.
    p.action(QStringLiteral("读取"))->trigger();
    QCOMPARE(caption, QStringLiteral("Read Data From Radio"));
    answerTransferWithoutPort(caption);
    p.action(QStringLiteral("写频"))->trigger();
    QCOMPARE(caption, QStringLiteral("Write Data To Radio"));

    p.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(p.window.get()));
    // F1 from inside the child shows the frame's help browser.
    QTest::keyClick(inside, Qt::Key_F1);
    auto *browser = p.window->findChild<QTextBrowser *>(QStringLiteral("HelpBrowser"));
    QVERIFY(browser && browser->isVisible());

    // The help files looked for beside the program.
    const QString folder = QCoreApplication::applicationDirPath();
    // The English help file is Tune_e.chm and the Chinese one RQ73 Tune_c.chm, both beside the
    // executable.
    QCOMPARE(Help::helpFilePath(true), QDir(folder).filePath(QStringLiteral("Tune_e.chm")));
    QCOMPARE(Help::helpFilePath(false), QDir(folder).filePath(QStringLiteral("RQ73 Tune_c.chm")));
}

// QTEST_MAIN creates the application the widgets need and runs every slot of TstUi.
QTEST_MAIN(TstUi)
#include "tst_ui.moc"
