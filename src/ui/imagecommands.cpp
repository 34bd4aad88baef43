/*
 * Turns the image session's file and radio operations into dialogs on the main window. Each
 * command first settles unsaved changes where the image would be replaced, then lets the session
 * do the work, and on failure puts back the file name shown before and reports why. Opened and
 * saved files go to the recent-files list and last folder in the settings, with signals so the
 * menus can follow. Radio transfers all pass through runInWindow. With safe write on, a write
 * becomes a sequence: read the radio, keep it as a backup, preview the changes, write, read back,
 * compare.
 */
#include "imagecommands.h"

#include "appstate.h"
#include "datafilemessage.h"
#include "formbackups.h"
#include "formcompare.h"
#include "formprocess.h"
#include "formwritepreview.h"
#include "imagesession.h"
#include "settingsstore.h"
#include "showfiledialog.h"
#include "transfertexts.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace {

// The title of every message box raised here.
const QString AppTitle = QString::fromLatin1(AppState::ApplicationTitle);
const QString RecentFilesValue = QStringLiteral("RecentFiles");

// Writes the list as given under the RecentFiles key; callers trim it to RecentFileCount first
// where needed.
void storeRecentFiles(const QStringList &files)
{
    QSettings settings = SettingsStore::openSettings();
    settings.setValue(RecentFilesValue, files);
}

} // namespace

ImageCommands::ImageCommands(ImageSession &session, QWidget *window)
    : QObject(window)
    , m_session(session)
    , m_window(window)
{}

bool ImageCommands::settleUnsavedChanges()
{
    // An unmodified image has nothing to lose, so the command goes on without asking.
    if (!m_session.isModified())
        return true;
    QMessageBox ask(QMessageBox::Warning, AppTitle,
                    tr("The data has changed since it was last opened, saved or read from the "
                       "radio.\n\nDo you want to save the changes?"),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, m_window);
    // The object names set on these boxes let them be found by name while they are open.
    ask.setObjectName(QStringLiteral("UnsavedChanges"));
    ask.setDefaultButton(QMessageBox::Save);
    // Save returns whatever save() returns, so a Save dialog that was cancelled or a save that
    // failed also stops the command. Cancel, or closing the box, falls to default and stops it.
    switch (ask.exec()) {
    case QMessageBox::Save:
        return save();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

void ImageCommands::newImage()
{
    if (!settleUnsavedChanges())
        return;
    m_session.newImage();
    emit imageReopened();
}

void ImageCommands::open()
{
    if (!settleUnsavedChanges())
        return;
    // Captured before the dialog, which is given the session and may change the name shown, so
    // load() can put it back.
    const QString previousName = m_session.fileName();
    const QString path
        = ShowFileDialog(&m_session, m_window, QStringLiteral("OPEN"), tr("Open"), QString());
    if (!path.isEmpty())
        load(path, previousName, false);
}

void ImageCommands::openPath(const QString &path)
{
    if (!settleUnsavedChanges())
        return;
    const QString previousName = m_session.fileName();
    // The new name is shown before the cover question; load() restores previousName if the user
    // declines or the load fails.
    m_session.showFileName(QFileInfo(path).fileName());
    load(path, previousName, false);
}

void ImageCommands::openBackup(const QString &path)
{
    if (!settleUnsavedChanges())
        return;
    const QString previousName = m_session.fileName();
    m_session.showFileName(QFileInfo(path).fileName());
    load(path, previousName, true);
}

bool ImageCommands::load(const QString &path, const QString &previousName, bool isBackup)
{
    // Asked after unsaved changes are settled: this question is about replacing the image at all,
    // not about saving it.
    QMessageBox ask(QMessageBox::Warning, AppTitle, tr("Do you want to cover current data?"),
                    QMessageBox::Ok | QMessageBox::Cancel, m_window);
    ask.setObjectName(QStringLiteral("CoverQuestion"));
    if (ask.exec() != QMessageBox::Ok) {
        m_session.showFileName(previousName);
        return false;
    }
    const DataFileResult result = isBackup ? m_session.openBackup(path) : m_session.open(path);
    if (!result.ok()) {
        m_session.showFileName(previousName);
        DataFileMessage::show(m_window, result, path, DataFileAction::Load);
        return false;
    }
    // Backups are opened from the Backups list, not kept in Recent Files or used as the last
    // folder.
    if (!isBackup)
        rememberFile(path);
    emit imageReopened();
    return true;
}

QStringList ImageCommands::recentFiles() const
{
    // Empty entries are dropped before the cap, so a stored list of nine names and one empty
    // string still gives eight names.
    QStringList files = SettingsStore::openSettings().value(RecentFilesValue).toStringList();
    files.removeAll(QString());
    return files.mid(0, RecentFileCount);
}

void ImageCommands::rememberFile(const QString &path)
{
    // Storing absolute paths makes the same file opened by two relative paths count once.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // For a list [a, b, c], remembering b removes it and puts it first: [b, a, c]. A ninth entry
    // falls off the end.
    QStringList files = recentFiles();
    files.removeAll(absolute);
    files.prepend(absolute);
    storeRecentFiles(files.mid(0, RecentFileCount));
    // The next file dialog starts where this file is, however it was opened.
    SettingsStore::openSettings().setValue(QStringLiteral("LastFolder"),
                                           QFileInfo(absolute).absolutePath());
    emit recentFilesChanged();
}

void ImageCommands::openRecent(const QString &path)
{
    // A file that has gone is taken off the list under the exact path the menu held, and the two
    // signals let the menu rebuild and the window say so.
    if (!QFileInfo(path).isFile()) {
        QStringList files = recentFiles();
        files.removeAll(path);
        storeRecentFiles(files);
        emit recentFilesChanged();
        emit recentFileMissing(path);
        return;
    }
    openPath(path);
}

bool ImageCommands::saveTo(const QString &path, const QString &previousName)
{
    // The session saves and takes the new path; on failure the name shown goes back to the one
    // before the command.
    const DataFileResult result = m_session.saveAs(path);
    if (!result.ok()) {
        m_session.showFileName(previousName);
        DataFileMessage::show(m_window, result, path, DataFileAction::Save);
        return false;
    }
    rememberFile(path);
    return true;
}

bool ImageCommands::save()
{
    const QString previousName = m_session.fileName();
    // Data that did not come from the session's file is never saved onto it silently: replaceFile
    // asks first. This check comes before the path check for that reason.
    if (m_session.foreignData() != ForeignData::None)
        return replaceFile(previousName);
    if (!m_session.filePath().isEmpty())
        return saveTo(m_session.filePath(), previousName);
    const QString path = ShowFileDialog(&m_session, m_window, QStringLiteral("Save"), tr("Save"),
                                        m_session.fileName());
    // An empty path means the dialog was cancelled; the short-circuit then skips saveTo and
    // reports false.
    return !path.isEmpty() && saveTo(path, previousName);
}

bool ImageCommands::replaceFile(const QString &previousName)
{
    const QString path = m_session.filePath();
    const QString name = QFileInfo(path).fileName();
    QString question;
    // Every ForeignData value has a question. OtherFile and None share the general wording.
    switch (m_session.foreignData()) {
    case ForeignData::NewImage:
        question = tr("Replace %1 with the empty data of New?");
        break;
    case ForeignData::RadioRead:
        question = tr("Replace %1 with the data read from the radio?");
        break;
    case ForeignData::OtherFile:
    case ForeignData::None:
        question = tr("Replace %1 with data that did not come from it?");
        break;
    }
    QMessageBox ask(QMessageBox::Warning, AppTitle, question.arg(name), QMessageBox::NoButton,
                    m_window);
    ask.setObjectName(QStringLiteral("ReplaceFile"));
    ask.setInformativeText(tr("A copy of %1 is kept in the backups folder first.").arg(name));
    QPushButton *replace = ask.addButton(tr("Replace"), QMessageBox::AcceptRole);
    replace->setObjectName(QStringLiteral("ReplaceButton"));
    QPushButton *other = ask.addButton(tr("Save As..."), QMessageBox::ActionRole);
    other->setObjectName(QStringLiteral("SaveAsButton"));
    QPushButton *cancel = ask.addButton(QMessageBox::Cancel);
    // Cancel is both the default and the escape button, so Enter or Esc never replaces the file.
    ask.setDefaultButton(cancel);
    ask.setEscapeButton(cancel);
    ask.exec();
    if (ask.clickedButton() == other)
        return saveAs();
    // Any close other than Replace or Save As, Cancel included, leaves the file alone.
    if (ask.clickedButton() != replace)
        return false;

    // The file on disk is copied into the backups folder before it is overwritten.
    const BackupStore::SaveResult kept = m_session.keepReplacedFile(path);
    // A failed copy that reports no error text does not stop the save; one with error text does.
    if (!kept.ok() && !kept.errorText.isEmpty()) {
        // Without the copy the file would be gone for good: nothing is replaced.
        QMessageBox::warning(m_window, AppTitle,
                             tr("%1 was not replaced: its copy could not be kept in the backups "
                                "folder (%2).")
                                 .arg(name, kept.errorText));
        return false;
    }
    return saveTo(path, previousName);
}

bool ImageCommands::saveAs()
{
    const QString previousName = m_session.fileName();
    // The same title in both languages.
    const QString path = ShowFileDialog(&m_session, m_window, QStringLiteral("Save"),
                                        QStringLiteral("另存为"), QString());
    return !path.isEmpty() && saveTo(path, previousName);
}

bool ImageCommands::confirmWriteWithoutSource()
{
    const QString text
        = m_session.onlySquelchFromRadio()
              ? tr("Only the squelch table of this data has been read from a radio since the "
                   "program started or since New; the rest was never read or loaded. Writing it "
                   "replaces the radio's calibration with these values.\n\nWrite to the radio "
                   "anyway?")
              : tr("The data in this program has not been read from a radio or loaded from "
                   "a file since the program started or since New. Writing it replaces the "
                   "radio's calibration with these values.\n\nWrite to the radio anyway?");
    QMessageBox ask(QMessageBox::Warning, AppTitle, text, QMessageBox::Ok | QMessageBox::Cancel,
                    m_window);
    ask.setObjectName(QStringLiteral("WriteWithoutSource"));
    ask.setDefaultButton(QMessageBox::Cancel);
    return ask.exec() == QMessageBox::Ok;
}

bool ImageCommands::runInWindow(TransferJob *job, const QString &why, const QString &title,
                                bool step)
{
    // A null job means the session refused the transfer; why holds the reason, which is shown and
    // counts as a failure.
    if (!job) {
        QMessageBox refused(QMessageBox::Warning, AppTitle, why, QMessageBox::Ok, m_window);
        refused.setObjectName(QStringLiteral("TransferBusy"));
        refused.exec();
        return false;
    }
    FormProcess process(*job, m_window);
    if (!title.isEmpty())
        process.setWindowTitle(title);
    // As a step of safeWrite the window closes itself on success, so the sequence moves on without
    // a click.
    process.setCloseWhenDone(step);
    process.exec();
    return process.succeeded();
}

bool ImageCommands::runTransfer(TransferKind kind, bool unsavedSettled)
{
    // Before any question: nothing the user answers could be carried out now.
    if (m_session.transferActive())
        return runInWindow(nullptr, TransferTexts::transferBusy(), QString(), false);
    // Only reads replace the image, so only reads settle unsaved changes; a caller that already
    // settled them passes true to avoid asking twice.
    if (isReadTransfer(kind) && !unsavedSettled && !settleUnsavedChanges())
        return false;
    // With safe write on, a write goes to safeWrite, which shows the never-filled warning inside
    // its preview instead of as a separate question.
    if (!isReadTransfer(kind) && ImageSession::safeWriteEnabled())
        return safeWrite(kind);
    if (m_session.writeNeedsConfirmation(kind) && !confirmWriteWithoutSource())
        return false;
    QString why;
    return runInWindow(m_session.prepareTransfer(kind, &why), why, QString(), false);
}

bool ImageCommands::safeWrite(TransferKind kind)
{
    // The read covers what the write will replace, so the backup and the preview compare like with
    // like.
    const TransferKind readKind = ImageSession::readBeforeWrite(kind);
    // The radio as it is now, before anything of it is replaced.
    QString why;
    TransferJob *readBefore = m_session.prepareRadioRead(readKind, &why);
    if (!runInWindow(readBefore, why, tr("Reading the Radio Before Writing"), true))
        return false;
    // Taken once the read succeeded; this is the radio's state that is kept and that the changes
    // are measured against.
    const RadioImage radio = readBefore->image();
    const BackupStore::SaveResult kept = m_session.keepRadioBeforeWrite(radio);
    // Without a backup no write starts, so the radio's old contents are never lost.
    if (!kept.ok()) {
        QMessageBox refused(QMessageBox::Warning, AppTitle,
                            tr("Nothing was written: the radio's data could not be kept in the "
                               "backups folder (%1).")
                                .arg(kept.errorText),
                            QMessageBox::Ok, m_window);
        refused.setObjectName(QStringLiteral("SafeWriteNoBackup"));
        refused.exec();
        return false;
    }
    const QString backupName = QFileInfo(kept.path).fileName();
    QString warning;
    // Stays empty for data that was read or loaded; only then does the preview carry no warning.
    if (m_session.writeNeedsConfirmation(kind))
        warning = m_session.onlySquelchFromRadio()
                      ? tr("Only the squelch table of this data has been read from a radio since "
                           "the program started or since New; the rest was never read or "
                           "loaded.")
                      : tr("The data in this program has not been read from a radio or loaded "
                           "from a file since the program started or since New.");
    FormWritePreview preview(m_session.writeChanges(radio, kind),
                             tr("The radio's data as it is now is kept in the backup %1.")
                                 .arg(backupName),
                             warning, m_window);
    // Anything but accepting the preview ends the command before the radio is touched.
    if (preview.exec() != QDialog::Accepted)
        return false;

    const bool written = runInWindow(m_session.prepareTransfer(kind, &why), why, QString(), true);
    const QString keptNote = tr("The radio's data before the write is in the backup %1.")
                              .arg(backupName);
    // One box serves every outcome below. It starts as Information and turns to Warning for each
    // failure, and every text ends with the backup name.
    QMessageBox report(QMessageBox::Information, AppTitle, QString(), QMessageBox::Ok, m_window);
    if (!written) {
        report.setIcon(QMessageBox::Warning);
        report.setObjectName(QStringLiteral("SafeWriteFailed"));
        report.setText(tr("The write did not complete: the radio may hold part of the new data. "
                          "Write it again before use.")
                       + QStringLiteral("\n\n") + keptNote);
        report.exec();
        return false;
    }
    TransferJob *readBack = m_session.prepareRadioRead(readKind, &why);
    // A read back that fails still returns true: the write itself completed, only its check is
    // missing.
    if (!runInWindow(readBack, why, TransferTexts::verifyTitle(), true)) {
        report.setIcon(QMessageBox::Warning);
        report.setObjectName(QStringLiteral("SafeWriteUnchecked"));
        report.setText(tr("Written, but the read back did not complete, so the write is not "
                          "checked. Use Verify Radio before relying on it.")
                       + QStringLiteral("\n\n") + keptNote);
        report.exec();
        return true;
    }
    // The read back is compared the way the preview was: any change still left means the radio
    // does not hold the written values, and the command reports failure.
    const QList<ImageCompare::Difference> left = m_session.writeChanges(readBack->image(), kind);
    if (!left.isEmpty()) {
        report.setIcon(QMessageBox::Warning);
        report.setObjectName(QStringLiteral("SafeWriteDiffers"));
        report.setText(tr("Written, but the radio differs from the data in %n value(s).", nullptr,
                          int(left.size()))
                       + QStringLiteral("\n\n") + keptNote);
        report.setDetailedText(ImageCompare::describe(left).join(QLatin1Char('\n')));
        report.exec();
        return false;
    }
    report.setObjectName(QStringLiteral("SafeWriteDone"));
    report.setText(tr("Written and checked: the radio holds every value of this write.")
                   + QStringLiteral("\n\n") + keptNote);
    report.exec();
    return true;
}

void ImageCommands::verify()
{
    QString why;
    // Verify reads the whole radio whatever kind of write came before.
    TransferJob *job = m_session.prepareRadioRead(TransferKind::FullRead, &why);
    if (!job) {
        runInWindow(nullptr, why, QString(), false);
        return;
    }
    // The verdict shows in the transfer window itself, the moment the read is complete.
    FormProcess process(*job, m_window);
    process.setWindowTitle(TransferTexts::verifyTitle());
    // Called by the window once the read succeeds, when job->image() holds what the radio sent.
    // For example, three differing words give the headline "3 words differ".
    process.setVerdict([this, job] {
        const QList<ImageCompare::Difference> differences
            = m_session.differencesFromRadio(job->image());
        const QString summary
            = differences.isEmpty()
                  ? tr("Identical: the radio holds every word of the current image.")
                  : tr("Words that differ between the current image and the radio: %1 "
                       "(current → radio).")
                        .arg(differences.size());
        const QString headline = differences.isEmpty()
                                     ? tr("Identical")
                                     : tr("%1 words differ").arg(differences.size());
        return FormProcess::Verdict{headline, summary, ImageCompare::describe(differences)};
    });
    process.exec();
}

void ImageCommands::compare()
{
    // The current file stays the current one: the dialog is given no session to name it in.
    const QString path = ShowFileDialog(nullptr, m_window, QStringLiteral("OPEN"),
                                        tr("Compare With File"), QString());
    if (!path.isEmpty())
        compareWithFile(path);
}

void ImageCommands::compareWithFile(const QString &path)
{
    // Loading the other file leaves the session's image and file name as they are; only the
    // comparison comes back.
    const CompareOutcome outcome = m_session.compareWithFile(path);
    if (!outcome.file.ok()) {
        DataFileMessage::show(m_window, outcome.file, path, DataFileAction::Load);
        return;
    }
    // The path is shown with the platform's separators, for example backslashes on Windows.
    const QString name = QDir::toNativeSeparators(path);
    const QString summary
        = outcome.differences.isEmpty()
              ? tr("Identical: the current image and %1 hold the same words.").arg(name)
              : tr("Words that differ between the current image and %1: %2 (current → file).")
                    .arg(name)
                    .arg(outcome.differences.size());
    FormCompare form(tr("Compare With File"), summary, ImageCompare::describe(outcome.differences),
                     m_window);
    form.exec();
}

void ImageCommands::backups()
{
    FormBackups form(BackupStore(m_session.backupFolder()), m_window);
    // A dialog that is rejected, or accepted with no entry chosen, opens nothing.
    if (form.exec() != QDialog::Accepted || form.chosenPath().isEmpty())
        return;
    // Goes through openBackup, so unsaved changes and the cover question are handled as for Open.
    openBackup(form.chosenPath());
}
