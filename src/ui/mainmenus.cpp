/*
 * Builds the main frame's menu bar and toolbar from two constant tables and wires each entry
 * either to a frame command or, for entries with no handler, to the session, the undo stack, a
 * setting or a pane. Menus and actions are kept by object name, which is how the wiring functions
 * and relabel find them later. The constructor must create the menus and toolbar before wiring,
 * since the wiring looks up those actions and the toolbar. Captions start empty and are filled
 * from the tables by relabel in the current language. The Recent Files submenu is rebuilt from
 * ImageCommands whenever it is shown, whenever the list changes and on relabel.
 */
#include "mainmenus.h"

#include "appicon.h"
#include "cachedfusionstyle.h"
#include "imagecommands.h"
#include "imagesession.h"
#include "mdiformmain.h"
#include "treepane.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QUndoStack>

namespace {

using Handler = void (MDIFormMain::*)();

// Menu opens a top-level menu that later entries go into; Submenu nests into that menu and becomes
// the recent-files menu; Action and Separator are added to the current menu.
enum class Kind { Menu, Action, Submenu, Separator };

struct MenuEntry
{
    Kind kind;
    const char *name;
    const char *caption;
    // A key of NoKey becomes an empty QKeySequence, so the action gets no shortcut.
    QKeyCombination key;
    // A parameterless member of MDIFormMain, connected with the frame as receiver; nullptr leaves
    // the action to be wired elsewhere in this class.
    Handler handler;
};

// A zero combination, used where an entry has no shortcut.
constexpr QKeyCombination NoKey = QKeyCombination::fromCombined(0);
constexpr QKeyCombination ctrl(Qt::Key key)
{
    // For example ctrl(Qt::Key_N) gives Ctrl+N.
    return Qt::CTRL | key;
}

// The menu bar, in order. Entries without a handler are wired by the functions below: they act on
// the session or on the frame's panes rather than on a command of the frame.
const MenuEntry Menus[] = {
    {Kind::Menu, "MenuFile", QT_TRANSLATE_NOOP("MainMenus", "&File"), NoKey, nullptr},
    {Kind::Action, "MenuNew", QT_TRANSLATE_NOOP("MainMenus", "&New"), ctrl(Qt::Key_N),
     &MDIFormMain::MenuNew_Click},
    {Kind::Action, "MenuOpen", QT_TRANSLATE_NOOP("MainMenus", "&Open"), ctrl(Qt::Key_O),
     &MDIFormMain::MenuOpen_Click},
    {Kind::Action, "MenuSave", QT_TRANSLATE_NOOP("MainMenus", "&Save"), ctrl(Qt::Key_S),
     &MDIFormMain::MenuSave_Click},
    {Kind::Action, "MenuSaveAs", QT_TRANSLATE_NOOP("MainMenus", "Save &As"), NoKey,
     &MDIFormMain::MenuSaveAs_Click},
    {Kind::Separator, nullptr, nullptr, NoKey, nullptr},
    {Kind::Action, "MenuCompare", QT_TRANSLATE_NOOP("MainMenus", "&Compare With File"), NoKey,
     &MDIFormMain::MenuCompare_Click},
    {Kind::Action, "MenuBackups", QT_TRANSLATE_NOOP("MainMenus", "&Backups"), NoKey,
     &MDIFormMain::MenuBackups_Click},
    {Kind::Separator, nullptr, nullptr, NoKey, nullptr},
    {Kind::Submenu, "MenuRecent", QT_TRANSLATE_NOOP("MainMenus", "&Recent Files"), NoKey, nullptr},
    {Kind::Separator, nullptr, nullptr, NoKey, nullptr},
    {Kind::Action, "MenuExit", QT_TRANSLATE_NOOP("MainMenus", "&Exit"), NoKey,
     &MDIFormMain::MenuExit_Click},
    {Kind::Menu, "MenuEdit", QT_TRANSLATE_NOOP("MainMenus", "&Edit"), NoKey, nullptr},
    {Kind::Action, "MenuUndo", QT_TRANSLATE_NOOP("MainMenus", "&Undo"), ctrl(Qt::Key_Z), nullptr},
    {Kind::Action, "MenuRedo", QT_TRANSLATE_NOOP("MainMenus", "&Redo"), ctrl(Qt::Key_Y), nullptr},
    {Kind::Menu, "MenuProgram", QT_TRANSLATE_NOOP("MainMenus", "&Program"), NoKey, nullptr},
    // The tree's entries, for those who work from the keyboard.
    {Kind::Action, "MenuTuneData", QT_TRANSLATE_NOOP("MainMenus", "&Tune Data"), ctrl(Qt::Key_1),
     &MDIFormMain::openFormTune},
    {Kind::Action, "MenuTuneSq", QT_TRANSLATE_NOOP("MainMenus", "S&Q"), ctrl(Qt::Key_2),
     &MDIFormMain::openFormTuneSq},
    {Kind::Separator, nullptr, nullptr, NoKey, nullptr},
    {Kind::Action, "MenuRead", QT_TRANSLATE_NOOP("MainMenus", "&Read From Radio"), ctrl(Qt::Key_R),
     &MDIFormMain::MenuRead_Click},
    {Kind::Action, "MenuWrite", QT_TRANSLATE_NOOP("MainMenus", "&Write To Radio"), ctrl(Qt::Key_W),
     &MDIFormMain::MenuWrite_Click},
    {Kind::Separator, nullptr, nullptr, NoKey, nullptr},
    {Kind::Action, "MenuVerify", QT_TRANSLATE_NOOP("MainMenus", "&Verify Radio"), NoKey,
     &MDIFormMain::MenuVerify_Click},
    {Kind::Action, "MenuResend", QT_TRANSLATE_NOOP("MainMenus", "Resend &Unsent Values"), NoKey,
     nullptr},
    {Kind::Action, "MenuStopTx", QT_TRANSLATE_NOOP("MainMenus", "&Stop Transmitting"), NoKey,
     nullptr},
    {Kind::Separator, nullptr, nullptr, NoKey, nullptr},
    {Kind::Action, "MenuAutoAlign", QT_TRANSLATE_NOOP("MainMenus", "&Auto Align..."), NoKey,
     &MDIFormMain::openAutoAlign},
    {Kind::Menu, "MenuSetting", QT_TRANSLATE_NOOP("MainMenus", "&Setting"), NoKey, nullptr},
    {Kind::Action, "MenuCom", QT_TRANSLATE_NOOP("MainMenus", "Set &Com"), NoKey,
     &MDIFormMain::MenuCom_Click},
    {Kind::Action, "MenuLanguage", QT_TRANSLATE_NOOP("MainMenus", "Set &Language"), NoKey,
     &MDIFormMain::SwitchLanguage},
    {Kind::Action, "MenuSafeWrite",
     QT_TRANSLATE_NOOP("MainMenus", "&Back Up and Preview Before Writing"), NoKey, nullptr},
    {Kind::Menu, "MenuView", QT_TRANSLATE_NOOP("MainMenus", "&View"), NoKey, nullptr},
    {Kind::Action, "MenuTree", QT_TRANSLATE_NOOP("MainMenus", "Tree &View"), NoKey, nullptr},
    {Kind::Separator, nullptr, nullptr, NoKey, nullptr},
    {Kind::Action, "MenuToolBar", QT_TRANSLATE_NOOP("MainMenus", "&Toolbar"), NoKey, nullptr},
    {Kind::Action, "MenuStatus", QT_TRANSLATE_NOOP("MainMenus", "&Statusbar"), NoKey, nullptr},
    {Kind::Menu, "MenuWindow", QT_TRANSLATE_NOOP("MainMenus", "&Window"), NoKey, nullptr},
    {Kind::Action, "MenuCeng", QT_TRANSLATE_NOOP("MainMenus", "&Cascade"), NoKey,
     &MDIFormMain::cascadeChildWindows},
    {Kind::Action, "MenuTile", QT_TRANSLATE_NOOP("MainMenus", "&Tile"), NoKey,
     &MDIFormMain::tileChildWindows},
    {Kind::Separator, nullptr, nullptr, NoKey, nullptr},
    {Kind::Action, "MenuCloseWindow", QT_TRANSLATE_NOOP("MainMenus", "Cl&ose Window"),
     ctrl(Qt::Key_F4), &MDIFormMain::closeActiveChildWindow},
    {Kind::Action, "MenuCloseAll", QT_TRANSLATE_NOOP("MainMenus", "Close All &Windows"), NoKey,
     &MDIFormMain::closeAllChildWindows},
    {Kind::Separator, nullptr, nullptr, NoKey, nullptr},
    {Kind::Menu, "MenuHelp", QT_TRANSLATE_NOOP("MainMenus", "&Help"), NoKey, nullptr},
    {Kind::Action, "HelpKey", QT_TRANSLATE_NOOP("MainMenus", "&Contents"),
     QKeyCombination(Qt::Key_F1), &MDIFormMain::Help_Click},
    {Kind::Separator, nullptr, nullptr, NoKey, nullptr},
    {Kind::Action, "MenuAbout", QT_TRANSLATE_NOOP("MainMenus", "&About"), NoKey,
     &MDIFormMain::MenuAbout_Click},
};

// Toolbar buttons are known by their keys; the tooltips follow the language.
struct ToolbarButton
{
    // Used both as the action's object name and as its data, so relabel can find the action by it.
    // A null key marks a separator.
    const char *key;
    ToolIcon icon;
    const char *tip;
    Handler handler;
};

// Separator rows carry a placeholder icon and no tip or handler; createToolbar skips them before
// reading those fields.
const ToolbarButton Buttons[] = {
    {"新建", ToolIcon::New, QT_TRANSLATE_NOOP("MainMenus", "New"),
     &MDIFormMain::MenuNew_Click},
    {"打开", ToolIcon::Open, QT_TRANSLATE_NOOP("MainMenus", "Open"),
     &MDIFormMain::MenuOpen_Click},
    {"保存", ToolIcon::Save, QT_TRANSLATE_NOOP("MainMenus", "Save"),
     &MDIFormMain::MenuSave_Click},
    {nullptr, ToolIcon::New, nullptr, nullptr},
    {"读取", ToolIcon::Read, QT_TRANSLATE_NOOP("MainMenus", "Read"),
     &MDIFormMain::MenuRead_Click},
    {"串口", ToolIcon::Port, QT_TRANSLATE_NOOP("MainMenus", "Set Com"),
     &MDIFormMain::MenuCom_Click},
    {"写频", ToolIcon::Write, QT_TRANSLATE_NOOP("MainMenus", "Write"),
     &MDIFormMain::MenuWrite_Click},
    {nullptr, ToolIcon::New, nullptr, nullptr},
    {"帮助", ToolIcon::Help, QT_TRANSLATE_NOOP("MainMenus", "Help"),
     &MDIFormMain::Help_Click},
};

} // namespace

MainMenus::MainMenus(MDIFormMain &frame, ImageSession &session, ImageCommands &commands,
                     TreePane &treePane)
    : QObject(&frame)
    , m_frame(frame)
    , m_session(session)
    , m_commands(commands)
    , m_treePane(treePane)
{
    // Order matters: the wiring calls look up actions created here, and wireViewToggles needs
    // m_toolbar from createToolbar.
    createMenus();
    createToolbar();
    wireEdit();
    wireResend();
    wireStopTransmitting();
    wireSafeWrite();
    wireViewToggles();
    // F1 anywhere in the frame opens the help of the current language.
    action("HelpKey")->setShortcutContext(Qt::ApplicationShortcut);
    connect(m_recentMenu, &QMenu::aboutToShow, this, &MainMenus::rebuildRecentMenu);
    // A disabled submenu never shows, so it cannot wait for its own aboutToShow to fill.
    connect(&m_commands, &ImageCommands::recentFilesChanged, this,
            &MainMenus::rebuildRecentMenu);
    // Fills the submenu and sets its enabled state at once, before any signal arrives.
    rebuildRecentMenu();
}

QAction *MainMenus::action(const char *name) const
{
    // Actions are looked up by the object names given in the Menus table.
    return m_actions.value(QString::fromLatin1(name));
}

QList<QKeySequence> MainMenus::frameKeys() const
{
    // Collects every shortcut of every menu action, including both of Redo's; toolbar actions are
    // not in m_actions and add none.
    QList<QKeySequence> keys;
    for (const QAction *made : m_actions)
        keys += made->shortcuts();
    return keys;
}

void MainMenus::createMenus()
{
    // Starts null: the table must open with a Kind::Menu entry before any action or separator.
    QMenu *menu = nullptr;
    for (const MenuEntry &e : Menus) {
        const QString name = QString::fromLatin1(e.name);
        switch (e.kind) {
        case Kind::Separator:
            menu->addSeparator();
            break;
        case Kind::Menu:
        case Kind::Submenu: {
            QMenu *made = e.kind == Kind::Menu ? m_frame.menuBar()->addMenu(QString())
                                               : menu->addMenu(QString());
            made->setObjectName(name);
            // The title action gets the menu's name plus "Title", for example MenuFileTitle, so it
            // can be found apart from the menu.
            made->menuAction()->setObjectName(name + QStringLiteral("Title"));
            m_menus.insert(name, made);
            if (e.kind == Kind::Menu)
                menu = made;
            else
                m_recentMenu = made;
            break;
        }
        case Kind::Action: {
            QAction *made = menu->addAction(QString());
            made->setObjectName(name);
            made->setShortcut(QKeySequence(e.key));
            // Entries with no handler are left unconnected here and wired by the wire functions.
            if (e.handler)
                connect(made, &QAction::triggered, &m_frame, e.handler);
            m_actions.insert(name, made);
            break;
        }
        }
    }
    // The Window menu, kept apart from the other menus.
    m_windowListMenu = m_menus.value(QStringLiteral("MenuWindow"));
}

void MainMenus::createToolbar()
{
    m_toolbar = m_frame.addToolBar(QString());
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setMovable(false);
    CachedFusionStyle::apply(m_toolbar);
    // The toolbar is fixed in place and shows 24 by 24 icons; text comes only from relabel's
    // tooltips.
    m_toolbar->setIconSize(QSize(24, 24));
    for (const ToolbarButton &b : Buttons) {
        if (!b.key) {
            m_toolbar->addSeparator();
            continue;
        }
        QAction *made = m_toolbar->addAction(toolIcon(b.icon), QString());
        made->setObjectName(QString::fromUtf8(b.key));
        made->setData(QString::fromUtf8(b.key));
        connect(made, &QAction::triggered, &m_frame, b.handler);
    }
}

void MainMenus::wireEdit()
{
    QUndoStack *undo = m_session.undoStack();
    QAction *undoAction = action("MenuUndo");
    QAction *redoAction = action("MenuRedo");
    // Replaces the single shortcut from the table with two: Ctrl+Y and Ctrl+Shift+Z.
    redoAction->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    // Both start disabled and follow the undo stack's canUndoChanged and canRedoChanged from then
    // on.
    undoAction->setEnabled(false);
    redoAction->setEnabled(false);
    connect(undoAction, &QAction::triggered, undo, &QUndoStack::undo);
    connect(redoAction, &QAction::triggered, undo, &QUndoStack::redo);
    connect(undo, &QUndoStack::canUndoChanged, undoAction, &QAction::setEnabled);
    connect(undo, &QUndoStack::canRedoChanged, redoAction, &QAction::setEnabled);
}

void MainMenus::wireResend()
{
    QAction *resend = action("MenuResend");
    resend->setEnabled(false);
    connect(resend, &QAction::triggered, &m_session, &ImageSession::resendUnsent);
    // Enabled exactly while the session reports unsent words; the check runs each time
    // unsentChanged fires.
    connect(&m_session, &ImageSession::unsentChanged, resend,
            [this, resend] { resend->setEnabled(!m_session.unsentWords().isEmpty()); });
}

void MainMenus::wireStopTransmitting()
{
    QAction *stop = action("MenuStopTx");
    stop->setEnabled(false);
    connect(stop, &QAction::triggered, &m_session, &ImageSession::stopTransmitting);
    // A keyed word of zero or more enables Stop; a negative value such as -1 disables it.
    connect(&m_session, &ImageSession::keyedWordChanged, stop,
            [stop](int word) { stop->setEnabled(word >= 0); });
}

void MainMenus::wireSafeWrite()
{
    QAction *safe = action("MenuSafeWrite");
    safe->setCheckable(true);
    // The checked state is set before toggled is connected, so loading it does not write the
    // setting back.
    safe->setChecked(ImageSession::safeWriteEnabled());
    connect(safe, &QAction::toggled, this, [](bool on) { ImageSession::setSafeWriteEnabled(on); });
}

void MainMenus::wireViewToggles()
{
    // Each pane starts shown, so each toggle starts checked; toggling shows or hides the pane.
    const std::pair<const char *, QWidget *> toggles[] = {
        {"MenuTree", &m_treePane},
        {"MenuToolBar", m_toolbar},
        {"MenuStatus", m_frame.statusBar()},
    };
    for (const auto &[name, pane] : toggles) {
        QAction *toggle = action(name);
        toggle->setCheckable(true);
        toggle->setChecked(true);
        connect(toggle, &QAction::toggled, pane, &QWidget::setVisible);
    }
}

void MainMenus::relabel()
{
    // Separator rows have no name and match neither map, so only menus and actions get text.
    for (const MenuEntry &e : Menus) {
        // Captions are translated here in the MainMenus context, where QT_TRANSLATE_NOOP marked
        // them.
        const QString name = QString::fromLatin1(e.name);
        if (QMenu *menu = m_menus.value(name))
            menu->setTitle(tr(e.caption));
        else if (QAction *made = m_actions.value(name))
            made->setText(tr(e.caption));
    }
    for (const ToolbarButton &b : Buttons) {
        if (!b.key)
            continue;
        // The button is found by the key createToolbar gave it as object name.
        QAction *made = m_toolbar->findChild<QAction *>(QString::fromUtf8(b.key));
        made->setToolTip(tr(b.tip));
        // The buttons show only icons; a screen reader needs the words.
        if (QWidget *button = m_toolbar->widgetForAction(made))
            button->setAccessibleName(tr(b.tip));
    }
    // The recent entries are rebuilt so they follow the language change as well.
    rebuildRecentMenu();
}

void MainMenus::rebuildRecentMenu()
{
    // Clearing first means entries never pile up across rebuilds.
    m_recentMenu->clear();
    const QStringList files = m_commands.recentFiles();
    for (int i = 0; i < files.size(); ++i) {
        // The list is newest first, so the most recent file gets key 1.
        const QString path = files.at(i);
        // "&1 name" gives each entry its key; the tooltip tells the folder.
        QAction *entry = m_recentMenu->addAction(
            QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(path).fileName()));
        entry->setObjectName(QStringLiteral("Recent%1").arg(i + 1));
        entry->setData(path);
        entry->setToolTip(QDir::toNativeSeparators(path));
        entry->setStatusTip(QDir::toNativeSeparators(path));
        // The path is captured by value, so each entry opens its own file even after the list
        // changes.
        connect(entry, &QAction::triggered, this, [this, path] { m_commands.openRecent(path); });
    }
    // An empty list leaves the submenu disabled; a later recentFilesChanged enables it again.
    m_recentMenu->setEnabled(!files.isEmpty());
}
