/*
 * Shows the settings warnings as modal boxes titled with the application title. On one call
 * warnIfMalformed can show two boxes in turn: the set-aside notice first, then the unreadable-file
 * warning. Each box has its own file-level flag, so it appears at most once per run however often
 * this is called. showSaveFailure keeps no flag and speaks on every failure.
 */
#include "settingsmessage.h"

#include "appstate.h"
#include "settingsstore.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace SettingsMessage {

namespace {
bool g_malformedShown = false;
bool g_setAsideShown = false;

} // namespace

void warnIfMalformed(QWidget *parent)
{
    const QString aside = SettingsStore::setAsideFile();
    // The set-aside notice shows only when setAsideFile names a file. It does not end the call, so
    // the malformed check below still runs.
    if (!g_setAsideShown && !aside.isEmpty()) {
        // The flag is set before exec, so a call made while this box's loop runs does not show the
        // notice a second time.
        g_setAsideShown = true;
        QMessageBox box(QMessageBox::Warning, QString::fromLatin1(AppState::ApplicationTitle),
                        SettingsStore::setAsideNotice(aside), QMessageBox::Ok, parent);
        box.setObjectName(QStringLiteral("SettingsSetAside"));
        box.exec();
    }
    if (g_malformedShown || !SettingsStore::isMalformed())
        return;
    g_malformedShown = true;
    QMessageBox box(QMessageBox::Warning, QString::fromLatin1(AppState::ApplicationTitle),
                    QCoreApplication::translate(
                        "SettingsMessage",
                        "The settings file cannot be read:\n%1\n\nThe stored COM port is "
                        "not used, and settings cannot be saved until the file is "
                        "repaired or removed.")
                        .arg(SettingsStore::location()),
                    QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("SettingsMalformed"));
    box.exec();
}

void showSaveFailure(QWidget *parent)
{
    QMessageBox box(QMessageBox::Warning, QString::fromLatin1(AppState::ApplicationTitle),
                    QCoreApplication::translate(
                        "SettingsMessage",
                        "The setting could not be saved to:\n%1\n\nIt applies until the "
                        "program is closed.")
                        .arg(SettingsStore::location()),
                    QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("SettingsSaveFailed"));
    box.exec();
}

} // namespace SettingsMessage
