#pragma once

#include "appstate.h"
#include "backupstore.h"
#include "datafile.h"
#include "imagecompare.h"
#include "livetunesender.h"
#include "radioimage.h"
#include "transferkind.h"
#include "transfertimings.h"
#include "txtime.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

// Where the image's words came from. Only a file or a full read from a radio count as data
// someone put there; writing anything else would replace a radio's calibration with zeros.
// PartialRead: a read that ended early left some blocks of a radio among the words that were
// there before.
enum class ImageSource { StartUp, New, File, Radio, PartialRead };

// Why the image is not the data of the file Save writes to: it is (None), New cleared it, a read
// brought a radio's words into it, or it came from another file (a backup).
enum class ForeignData { None, NewImage, RadioRead, OtherFile };

// One change of one word, as the windows and the rescale make them.
struct WordChange
{
    int word = 0;
    std::int32_t value = 0;
};

class QUndoStack;
class TransferJob;

// What the live link did with one frame, told in words the status bar can show.
struct LiveFrameReport
{
    int word = 0;           // the first word the frame carried
    std::int32_t value = 0; // its value when the frame was built
    LiveFrameOutcome outcome = LiveFrameOutcome::Sent;
    // Seconds the frame keys the transmitter for, read from the frame itself; 0 when it does not.
    int txSeconds = 0;
    // The frame went out without keying for the word that keyed the transmitter last: the radio
    // is no longer transmitting.
    bool unkeys = false;
};

// How the last transfer of the session's image ended.
struct TransferOutcome
{
    bool succeeded = false;
    // After a successful read: the copy left in the backup folder, or why there is none.
    std::optional<BackupStore::SaveResult> backup;
};

struct CompareOutcome
{
    DataFileResult file;
    // before is the current image, after the file.
    QList<ImageCompare::Difference> differences;
};

// The one owner of the radio image and everything about it: the file it is saved to, where its
// words came from, the backup policy and the live link to the radio. Every change of a word goes
// through here and is announced, so the windows follow the image instead of being told to
// refresh, and there is one place that sees every change.
//
// The image, TuneTxTime, the file and the source are private here; others read them. The port
// the user chooses reaches AppState here.
class ImageSession : public QObject
{
    Q_OBJECT
public:
    explicit ImageSession(AppState &state, QObject *parent = nullptr);
    ~ImageSession() override;

    const AppState &state() const { return m_state; }
    // The only way to the image's words: every change goes through edit(), a file or a transfer.
    const RadioImage &image() const { return m_image; }
    std::int32_t word(int wordAddress) const { return m_image.ReadImageWord(wordAddress); }

    ImageSource source() const { return m_source; }
    // Whether the image holds a file's or a radio's data (not start-up zeros or New).
    bool hasSource() const { return m_hasSource; }

    // ---- edits ----
    // How an edit reaches the radio, and how its undo and redo do.
    enum class LiveKind {
        None,      // the image only: a squelch box, a rescale
        TuneValue, // one frame per word, as the tune data window sends it
        // One frame per word that never keys the transmitter: a value put back (Revert). Undo
        // and Redo of a tune value send these too; keying stays a deliberate act on the value's
        // own control.
        TuneValueRestore,
    };
    // Whether an edit ends with a change or goes on: a slider drag writes on every step and ends
    // at the release, an alignment run writes every try and ends with the run.
    enum class EditEnd { Ends, GoesOn };
    // Every change of words is this one call: it writes them (addresses outside the image are
    // ignored) and announces what changed; when the edit ends here, it makes one undo step from
    // the words as they were before the edit to what they hold now and, for a tune value, sends
    // the live frame. Words that end as they began make no step, but a tune value still goes to
    // the radio (a slider moved back to its word).
    void edit(const QList<WordChange> &changes, LiveKind live, EditEnd end = EditEnd::Ends);
    // Ends an edit that went on, at what its words hold now (a slider released after a drag).
    void endEdit(const QList<int> &words, LiveKind live);
    void setTuneTxTime(std::int32_t index);
    std::int32_t tuneTxTime() const { return m_tuneTxTime; }
    QUndoStack *undoStack() const { return m_undo; }

    // ---- unsaved changes and changed values ----
    // Whether the image or TuneTxTime differ from what was last opened, saved or fully read
    // (start-up and New count as a fresh, unchanged image).
    bool isModified() const { return m_modified; }
    // The word as the image was last opened or fully read; changed values are marked against it.
    std::int32_t referenceWord(int wordAddress) const
    {
        return m_reference.ReadImageWord(wordAddress);
    }
    bool isChanged(int wordAddress) const
    {
        return word(wordAddress) != referenceWord(wordAddress);
    }

    // ---- files ----
    // The words the program starts with, as at start-up: no source and no file, nothing changed,
    // nothing to undo. For a command that brings its own words (the command line's live set, from a
    // file it has checked) and for tests.
    void startWith(const RadioImage &image, std::int32_t tuneTxTime);
    // Clears the first half of the image (the second half is kept) and forgets the source.
    void newImage();
    // Loads the file; on success it becomes the file Save writes to (unless it is a backup,
    // which is never written over) and the name shown. Anything else changes nothing.
    DataFileResult open(const QString &path);
    DataFileResult openBackup(const QString &path);
    // Writes the image and TuneTxTime; on success path becomes the file Save writes to.
    DataFileResult saveAs(const QString &path);
    // The file Save writes to without asking; empty when there is none yet.
    const QString &filePath() const { return m_filePath; }
    const QString &fileName() const { return m_fileName; }
    // The name shown before anything was opened or saved.
    static QString startUpFileName() { return QStringLiteral("new.rdat"); }
    // The name shown in the title: the file dialog puts the chosen name there at once, and a
    // command that then fails puts the previous one back.
    void showFileName(const QString &name);
    // What Save would put over the file it writes to, when that is not the file's own data (and
    // its edits); None when there is no such file.
    ForeignData foreignData() const;
    // Keeps a copy of the file at path, byte for byte, in the backup folder before Save replaces
    // it with other data. A file that is not there needs no copy: the result is then empty with
    // no error text.
    BackupStore::SaveResult keepReplacedFile(const QString &path);

    // ---- the radio ----
    // The COM port transfers and live frames use from now on; chosen (when not 0) is also
    // stored as the user's choice for later runs. False when it could not be stored.
    bool useComPort(int inUse, int chosen);
    // Whether a write of kind must be confirmed first: the image was never filled from a file or
    // a radio since start-up or New. Every command that writes the radio asks the same.
    // A squelch write of a squelch table read from the radio asks nothing.
    bool writeNeedsConfirmation(TransferKind kind) const;
    // Since start-up or New, only the squelch table was read from a radio; the rest never filled.
    bool onlySquelchFromRadio() const { return !hasSource() && m_squelchFromRadio; }
    // A transfer of kind between the image and the radio on the session's port, ready to be
    // started; it starts once the live link has let its frames out. A write sends the image as
    // it is now. A read fills the job's own image, and the session takes the words it read the
    // moment the job finishes: a complete full read makes the radio the image's source and
    // leaves a backup; any read announces the image as replaced, as its blocks went into it.
    // nullptr, with why in the current language, while another transfer is active.
    TransferJob *prepareTransfer(TransferKind kind, QString *why = nullptr);
    // A read of the radio into the job's image alone (Verify, the reads around a write): the
    // image, the file state and the backups do not change.
    TransferJob *prepareRadioRead(TransferKind kind, QString *why = nullptr);
    // A transfer has started and not yet finished.
    bool transferActive() const;
    // How the last transfer of the image ended (valid from its job's finished()).
    const TransferOutcome &lastTransfer() const { return m_lastTransfer; }
    // The timings every later transfer runs with.
    void setTransferTimings(const TransferTimings &timings) { m_timings = timings; }
    // The words a full read of the radio gave that differ from the image (before: the image).
    QList<ImageCompare::Difference> differencesFromRadio(const RadioImage &radio) const;
    // The verify comparison, one rule for the windows and the command line: the words a full
    // read covers (the radio never reports the others), before from image, after from radio.
    static QList<ImageCompare::Difference> differencesFromRadio(const RadioImage &image,
                                                                const RadioImage &radio);
    // Compares the image with a data file; nothing changes.
    CompareOutcome compareWithFile(const QString &path) const;

    // ---- a write backed up and previewed ----
    // The read that covers the words a write of writeKind sends.
    static TransferKind readBeforeWrite(TransferKind writeKind);
    // The words a write of writeKind would change in a radio that holds radio: before is the
    // radio, after the image.
    QList<ImageCompare::Difference> writeChanges(const RadioImage &radio,
                                                 TransferKind writeKind) const;
    static QList<ImageCompare::Difference>
    writeChanges(const RadioImage &radio, const RadioImage &image, TransferKind writeKind);
    // Keeps the radio's data, read just before a write, in the backup folder.
    BackupStore::SaveResult keepRadioBeforeWrite(const RadioImage &radio);
    // The backup policy, one rule for the windows and the command line: the data of every
    // completed read of a radio, and the radio's data read just before a write, are kept in the
    // backup folder, beside the newest others up to the stored limit.
    static BackupStore::SaveResult keepBackup(const RadioImage &image, std::int32_t tuneTxTime,
                                              BackupStore::Kind kind,
                                              const QString &folder = BackupStore::defaultFolder());
    // The setting "Back up and preview before writing"; on unless turned off.
    static bool safeWriteEnabled();
    static bool setSafeWriteEnabled(bool on);

    // ---- the live link ----
    // Sends one word of the tune data window, with the transmit time when the word keys the
    // transmitter; the frame is built from the image when it goes out.
    void sendTuneValue(int wordAddress);
    // The same with a transmit time of its own (list index 0..9, -1 none) instead of TuneTxTime.
    void sendTuneValue(int wordAddress, int txTimeIndex);
    // Sends the squelch window's Test frame of the pair starting at firstWord.
    void sendSquelchTest(int firstWord);
    bool liveLinkBusy() const;
    // Sends the word that keyed the transmitter last again with a command that does not key,
    // which ends the transmission at once. False when no keyed frame went out since the last
    // such stop, and nothing is sent.
    bool stopTransmitting();
    // The word whose frame keyed the transmitter last and was not stopped since; -1 for none.
    int keyedWord() const { return m_keyedWord; }
    // Words whose last frame could not be sent; a later frame for the word that goes out clears
    // the mark.
    const QSet<int> &unsentWords() const { return m_unsent; }
    // Sends every unsent value again, as its edit would.
    void resendUnsent();
    void setLiveDrainLimitMs(int ms);
    LiveTuneSender &liveLink() { return *m_live; }
    // An alignment run holds the port from its first frame or transfer to its end, so that no
    // other program talks to the radio between its frames (it is told the port is in use). The
    // port is let go once the last frame has left.
    void holdPort();
    void releasePort();

    // ---- backups ----
    // Where every successful read leaves a copy; the user's data folder unless told otherwise.
    const QString &backupFolder() const { return m_backupFolder; }
    void setBackupFolder(const QString &folder) { m_backupFolder = folder; }

    // The words a full read covers, as ranges of first and last word.
    static QList<QPair<int, int>> fullReadRanges();

signals:
    // Words written by an edit, in the order written.
    void wordsChanged(const QList<int> &words);
    // The whole image may differ: New, Open, a read.
    void imageReplaced();
    void tuneTxTimeChanged(int index);
    // CurrentFilePath or CurrentFileName changed.
    void fileChanged();
    void sourceChanged(ImageSource source);
    // After a successful read, whether or not the copy could be written.
    void backupSaved(const BackupStore::SaveResult &result);
    // One live frame is finished; key is the first word it carried.
    void liveFrameFinished(int key, LiveFrameOutcome outcome);
    // Every live frame has gone out or been given up.
    void liveLinkIdle();
    void liveFrameReported(const LiveFrameReport &report);
    void unsentChanged(const QList<int> &words);
    // A frame keyed the transmitter, or the frame that ends it went out: keyedWord() changed.
    void keyedWordChanged(int word);
    void modifiedChanged(bool modified);
    // The reference the changed marks are made against was replaced (Open, a full read, New).
    void referenceReplaced();

private:
    DataFileResult load(const QString &path, bool isBackup);
    // The image as it is now becomes the saved state and, unless only saved, the reference.
    void markClean(bool newReference);
    void updateModified();
    void onFrameFinished(int key, LiveFrameOutcome outcome);
    void writeWords(const QList<WordChange> &changes);
    // Writes words as part of the edit in progress, remembering where each began.
    void setWords(const QList<WordChange> &changes);
    friend class WordEditCommand;
    void setSource(ImageSource source);
    void setFile(const QString &path, const QString &name);
    BackupStore::SaveResult saveBackup(TransferKind kind);
    TransferJob *newJob(TransferKind kind, const RadioImage &image, QString *why);
    void takeRead(const TransferJob &job);

    AppState &m_state;
    RadioImage m_image;
    std::int32_t m_tuneTxTime = TxTime::StartUpIndex;
    QString m_filePath;
    QString m_fileName = startUpFileName();
    // True once the image holds data someone put there: a successful read from a radio or a
    // loaded file. False at start-up and again after New, when writing it would overwrite a
    // radio's calibration with zeros.
    bool m_hasSource = false;
    ImageSource m_source = ImageSource::StartUp;
    ForeignData m_foreign = ForeignData::OtherFile;
    LiveTuneSender *m_live;
    // The port an alignment run holds open from its first frame to its end; null otherwise.
    SerialPort *m_heldPort = nullptr;
    // Released by the run, let go once its last frame and transfer are done.
    SerialPort *m_portToRelease = nullptr;
    void letGoOfPort();
    QString m_backupFolder;
    QUndoStack *m_undo;
    // The words of the edit in progress as they were before it began.
    QHash<int, std::int32_t> m_editStart;
    RadioImage m_saved;
    std::int32_t m_savedTxTime = TxTime::StartUpIndex;
    RadioImage m_reference;
    bool m_modified = false;
    QSet<int> m_unsent;
    // First words of the squelch Test frames sent, to tell their frames from tune values.
    QSet<int> m_squelchKeys;
    int m_keyedWord = -1;
    bool m_squelchFromRadio = false;
    TransferTimings m_timings;
    QPointer<TransferJob> m_job;
    TransferOutcome m_lastTransfer;
};
Q_DECLARE_METATYPE(LiveFrameReport)
