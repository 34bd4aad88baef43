/*
 * Holds the radio image being edited and the state that follows from it: the file and source, the
 * modified flag against the last saved copy, undo of edits, backups, transfers and live tuning
 * frames. Edits pass through setWords and edit, which keep each word's value from the start of the
 * edit in m_editStart and write the words. When the edit ends, one WordEditCommand is pushed and
 * live frames go out. markClean sets the saved copy (with newReference also the reference,
 * clearing undo), and updateModified compares the image against it. newJob makes transfers one at
 * a time behind the live sender's queue, and a finished read copies its words into the image
 * through takeRead. A port can be held for jobs and the live sender together and is closed only
 * once both are idle.
 */
#include "imagesession.h"

#include "blockplan.h"
#include "livetuneframe.h"
#include "settingsstore.h"
#include "transferjob.h"
#include "transfertexts.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QUndoCommand>
#include <QUndoStack>

namespace {

// "True" or "False", as the other switches of the settings file.
constexpr char SafeWriteSetting[] = "SafeWrite";

QString fileNameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}

} // namespace

// One committed edit: the words before and after, put back through the session so the windows,
// the marks and the radio follow exactly as they did for the edit.
class WordEditCommand : public QUndoCommand
{
public:
    WordEditCommand(ImageSession &session, QList<WordChange> before, QList<WordChange> after,
                    ImageSession::LiveKind live)
        : m_session(session)
        , m_before(std::move(before))
        , m_after(std::move(after))
        , m_live(live)
    {}

    void undo() override { apply(m_before); }
    // QUndoStack::push calls redo at once; m_first makes that first call do nothing.
    void redo() override
    {
        // The edit itself already wrote the words and sent its frame.
        if (std::exchange(m_first, false))
            return;
        apply(m_after);
    }

private:
    // Goes through writeWords rather than setWords, so undo and redo leave m_editStart alone and
    // push no new command. With a live kind, each word's frame carries -1 as its tx time index.
    void apply(const QList<WordChange> &words)
    {
        m_session.writeWords(words);
        // Putting a value back never keys the transmitter.
        if (m_live != ImageSession::LiveKind::None) {
            for (const WordChange &c : words)
                m_session.sendTuneValue(c.word, -1);
        }
    }

    ImageSession &m_session;
    const QList<WordChange> m_before;
    const QList<WordChange> m_after;
    const ImageSession::LiveKind m_live;
    bool m_first = true;
};

ImageSession::ImageSession(AppState &state, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_live(new LiveTuneSender(this))
    , m_backupFolder(BackupStore::defaultFolder())
    , m_undo(new QUndoStack(this))
{
    connect(m_live, &LiveTuneSender::frameFinished, this, &ImageSession::onFrameFinished);
    connect(m_live, &LiveTuneSender::idle, this, &ImageSession::liveLinkIdle);
}

// The 500 ms beyond the drain limit gives the port time to give the frame up before finishNow
// returns.
ImageSession::~ImageSession()
{
    // A frame on its way when the program ends still reaches the radio; past the drain limit
    // the port gives it up anyway.
    m_live->finishNow(m_live->drainLimitMs() + 500);
}

// Words are written at once. With GoesOn the edit stays open; otherwise it ends for each valid
// word listed once, so changes to words 5, 5 and 9 end the edit for words 5 and 9.
void ImageSession::edit(const QList<WordChange> &changes, LiveKind live, EditEnd end)
{
    setWords(changes);
    if (end == EditEnd::GoesOn)
        return;
    QList<int> words;
    for (const WordChange &c : changes) {
        if (RadioImage::isValidWordAddress(c.word) && !words.contains(c.word))
            words.append(c.word);
    }
    endEdit(words, live);
}

// A word's start value is recorded only the first time the open edit touches it, so several steps
// of one edit undo back to the value before the first.
void ImageSession::setWords(const QList<WordChange> &changes)
{
    for (const WordChange &c : changes) {
        if (RadioImage::isValidWordAddress(c.word) && !m_editStart.contains(c.word))
            m_editStart.insert(c.word, m_image.ReadImageWord(c.word));
    }
    writeWords(changes);
}

// Words with an invalid address or an unchanged value are skipped, and when none changed, nothing
// is emitted and the modified flag is not rechecked.
void ImageSession::writeWords(const QList<WordChange> &changes)
{
    QList<int> written;
    for (const WordChange &c : changes) {
        if (!RadioImage::isValidWordAddress(c.word) || m_image.ReadImageWord(c.word) == c.value)
            continue;
        m_image.WriteImageWord(c.word, c.value);
        written.append(c.word);
    }
    if (written.isEmpty())
        return;
    updateModified();
    emit wordsChanged(written);
}

// A word with no recorded start falls back to its current value and so compares equal. A command
// is pushed only if some word differs, but live frames go out for every word either way.
void ImageSession::endEdit(const QList<int> &words, LiveKind live)
{
    QList<WordChange> before, after;
    bool changed = false;
    for (const int w : words) {
        const std::int32_t now = word(w);
        const std::int32_t was = m_editStart.value(w, now);
        m_editStart.remove(w);
        before.append({w, was});
        after.append({w, now});
        changed = changed || was != now;
    }
    if (changed)
        m_undo->push(new WordEditCommand(*this, before, after, live));
    for (const int w : words) {
        // TuneValue frames carry the current m_tuneTxTime; TuneValueRestore sends -1 as the index.
        if (live == LiveKind::TuneValue)
            sendTuneValue(w);
        else if (live == LiveKind::TuneValueRestore)
            sendTuneValue(w, -1);
    }
}

void ImageSession::setTuneTxTime(std::int32_t index)
{
    if (m_tuneTxTime == index)
        return;
    m_tuneTxTime = index;
    updateModified();
    emit tuneTxTimeChanged(index);
}

// Compares the image and the tx time with the saved copy and emits only when the answer changes.
// Undoing back to the saved values therefore clears the flag.
void ImageSession::updateModified()
{
    const bool modified = !(m_image == m_saved) || m_tuneTxTime != m_savedTxTime;
    if (modified == m_modified)
        return;
    m_modified = modified;
    emit modifiedChanged(modified);
}

// Without newReference, only the saved copy moves: the reference, open edits and undo history are
// kept.
void ImageSession::markClean(bool newReference)
{
    m_saved = m_image;
    m_savedTxTime = m_tuneTxTime;
    if (newReference) {
        m_reference = m_image;
        m_editStart.clear();
        m_undo->clear();
        emit referenceReplaced();
    }
    updateModified();
}

void ImageSession::setSource(ImageSource source)
{
    // m_hasSource is set before the early return, so it holds even when the source is unchanged;
    // only File and Radio count as a source.
    m_hasSource = source == ImageSource::File || source == ImageSource::Radio;
    if (m_source == source)
        return;
    m_source = source;
    emit sourceChanged(source);
}

void ImageSession::setFile(const QString &path, const QString &name)
{
    if (m_filePath == path && m_fileName == name)
        return;
    m_filePath = path;
    m_fileName = name;
    emit fileChanged();
}

// Changes only the shown name and keeps the path that Save writes to.
void ImageSession::showFileName(const QString &name)
{
    setFile(m_filePath, name);
}

ForeignData ImageSession::foreignData() const
{
    // An image with no file path reports None, whatever m_foreign holds.
    return m_filePath.isEmpty() ? ForeignData::None : m_foreign;
}

// Copies the file about to be overwritten into the backup folder. A file that does not exist
// returns the default result with no error text.
BackupStore::SaveResult ImageSession::keepReplacedFile(const QString &path)
{
    BackupStore::SaveResult result;
    QFile file(path);
    if (!file.exists())
        return result;
    if (!file.open(QIODevice::ReadOnly)) {
        result.errorText = file.errorString();
        return result;
    }
    // A data file is small; anything far larger is not one, and is kept whole all the same.
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.errorText = file.errorString();
        return result;
    }
    result = BackupStore(m_backupFolder)
                 .saveBytes(bytes, BackupStore::Kind::ReplacedFile, QDateTime::currentDateTime(),
                            BackupStore::storedLimit());
    if (result.ok())
        emit backupSaved(result);
    return result;
}

// markClean(true) emits referenceReplaced before imageReplaced, so receivers of imageReplaced
// already see the new reference.
void ImageSession::startWith(const RadioImage &image, std::int32_t tuneTxTime)
{
    m_image = image;
    m_tuneTxTime = tuneTxTime;
    m_foreign = ForeignData::OtherFile;
    m_squelchFromRadio = false;
    m_editStart.clear();
    m_undo->clear();
    setSource(ImageSource::StartUp);
    setFile(QString(), startUpFileName());
    markClean(true);
    emit imageReplaced();
    emit tuneTxTimeChanged(m_tuneTxTime);
}

void ImageSession::newImage()
{
    m_foreign = ForeignData::NewImage;
    m_squelchFromRadio = false;
    m_image.clearFirstHalf();
    setSource(ImageSource::New);
    markClean(true);
    emit imageReplaced();
}

DataFileResult ImageSession::open(const QString &path)
{
    return load(path, false);
}

DataFileResult ImageSession::openBackup(const QString &path)
{
    return load(path, true);
}

DataFileResult ImageSession::load(const QString &path, bool isBackup)
{
    // ReadFromFile fills m_image and m_tuneTxTime directly. On failure this returns before the
    // file, source and clean marks change.
    const DataFileResult result = ReadFromFile(path, m_image, m_tuneTxTime);
    if (!result.ok())
        return result;
    // A backup is never written over: the next Save asks for a name of its own.
    setFile(isBackup ? QString() : path, fileNameOf(path));
    m_foreign = isBackup ? ForeignData::OtherFile : ForeignData::None;
    setSource(ImageSource::File);
    markClean(true);
    emit imageReplaced();
    emit tuneTxTimeChanged(m_tuneTxTime);
    return result;
}

DataFileResult ImageSession::saveAs(const QString &path)
{
    const DataFileResult result = WriteToFile(path, m_image, m_tuneTxTime);
    if (result.ok()) {
        setFile(path, fileNameOf(path));
        m_foreign = ForeignData::None;
        // false keeps the reference and the undo history across a save.
        markClean(false);
    }
    return result;
}

// A write asks first when the image came from neither a file nor a radio read. A squelch write is
// the exception once squelch words were read from the radio.
bool ImageSession::writeNeedsConfirmation(TransferKind kind) const
{
    return !isReadTransfer(kind) && !hasSource()
           && !(kind == TransferKind::SquelchWrite && m_squelchFromRadio);
}

bool ImageSession::transferActive() const
{
    return m_job && m_job->isActive();
}

// Only one job runs at a time. why, when given, receives the text for a refused job.
TransferJob *ImageSession::newJob(TransferKind kind, const RadioImage &image, QString *why)
{
    if (transferActive()) {
        if (why)
            *why = TransferTexts::transferBusy();
        return nullptr;
    }
    // The last job may still be on the stack that emitted its finished().
    if (m_job)
        m_job->deleteLater();
    m_job = new TransferJob(kind, m_state.ComPortNumber, image, this);
    // The job gets the session's timings and, when one is held, its port, so it does not open one
    // of its own.
    m_job->setTimings(m_timings);
    if (m_heldPort)
        m_job->useHeldPort(m_heldPort);
    // The transfer opens the same cable: frames still queued go first.
    m_job->waitForLiveLink(m_live, m_live->drainLimitMs() + 500);
    return m_job;
}

TransferJob *ImageSession::prepareTransfer(TransferKind kind, QString *why)
{
    TransferJob *job = newJob(kind, m_image, why);
    if (!job)
        return nullptr;
    // Reset so that a job which never finishes leaves no result from the one before.
    m_lastTransfer = {};
    // Connected before anyone else hears of the job: a window that shows the result, and a
    // backup folder that receives it, see the words already taken.
    connect(job, &TransferJob::finished, this, [this, job](const TransferResult &result) {
        m_lastTransfer.succeeded = result.succeeded();
        if (isReadTransfer(job->kind()))
            takeRead(*job);
    });
    return job;
}

// Unlike prepareTransfer, this connects nothing, so the job's words never reach the session's
// image.
TransferJob *ImageSession::prepareRadioRead(TransferKind kind, QString *why)
{
    Q_ASSERT(isReadTransfer(kind));
    // Nothing of the image travels: the words the read does not reach stay zero.
    return newJob(kind, RadioImage(), why);
}

void ImageSession::takeRead(const TransferJob &job)
{
    const TransferKind kind = job.kind();
    const TransferResult &result = job.result();
    // The words are copied before success is checked, so the blocks of a read that stopped early
    // are in the image as well.
    job.copyReadWords(m_image);
    if (result.succeeded()) {
        m_foreign = ForeignData::RadioRead;
        if (kind == TransferKind::SquelchRead)
            m_squelchFromRadio = true;
        // Only a full read makes the radio the image's source and new reference. A partial read is
        // compared with the old saved copy, so the image may show as modified.
        if (kind == TransferKind::FullRead) {
            setSource(ImageSource::Radio);
            markClean(true);
        } else {
            // Part of the image is the radio's now; what was edited before is no longer undone
            // word by word.
            m_editStart.clear();
            m_undo->clear();
            updateModified();
        }
        emit imageReplaced();
        // The backup is taken after imageReplaced and kept in m_lastTransfer for whoever shows the
        // result.
        m_lastTransfer.backup = saveBackup(kind);
        emit backupSaved(*m_lastTransfer.backup);
        return;
    }
    // A read that stopped early keeps the blocks it took; the windows must show them too, and
    // the image is no longer any one radio's or file's.
    if (result.tookSome) {
        setSource(ImageSource::PartialRead);
        m_foreign = ForeignData::RadioRead;
    }
    m_editStart.clear();
    m_undo->clear();
    updateModified();
    emit imageReplaced();
}

// A positive inUse becomes the port in use now; a positive chosen is stored in the registry. A
// chosen of zero or less needs no write and counts as success.
bool ImageSession::useComPort(int inUse, int chosen)
{
    if (inUse > 0)
        m_state.ComPortNumber = inUse;
    return chosen <= 0
           || SettingsStore::WriteRegistryText(QString::fromLatin1(SettingsStore::ComPortValue),
                                               QString::number(chosen));
}

BackupStore::SaveResult ImageSession::saveBackup(TransferKind kind)
{
    return keepBackup(m_image, m_tuneTxTime, BackupStore::kindOf(kind), m_backupFolder);
}

BackupStore::SaveResult ImageSession::keepBackup(const RadioImage &image, std::int32_t tuneTxTime,
                                                 BackupStore::Kind kind, const QString &folder)
{
    return BackupStore(folder).save(image, tuneTxTime, kind, QDateTime::currentDateTime(),
                                    BackupStore::storedLimit());
}

// Joins blocks that follow one another into one range, assuming the plan lists them in order. For
// example, blocks at 0 and 16 of 16 words each give (0, 31), and a block at 40 starts a new range.
QList<QPair<int, int>> ImageSession::fullReadRanges()
{
    QList<QPair<int, int>> ranges;
    for (const BlockPlan::Block &block : BlockPlan(TransferKind::FullRead).blocks()) {
        const int last = block.firstWord + block.count - 1;
        if (!ranges.isEmpty() && ranges.last().second + 1 == block.firstWord)
            ranges.last().second = last;
        else
            ranges.append({block.firstWord, last});
    }
    return ranges;
}

QList<ImageCompare::Difference> ImageSession::differencesFromRadio(const RadioImage &radio) const
{
    return differencesFromRadio(m_image, radio);
}

QList<ImageCompare::Difference> ImageSession::differencesFromRadio(const RadioImage &image,
                                                                   const RadioImage &radio)
{
    // The gaps the read skips hold nothing from the radio, so they are not compared.
    QList<ImageCompare::Difference> differences;
    for (const auto &range : fullReadRanges())
        differences += ImageCompare::differences(image, radio, range.first, range.second);
    return differences;
}

// Compares the whole image. The file's tx time is read but not compared.
CompareOutcome ImageSession::compareWithFile(const QString &path) const
{
    CompareOutcome outcome;
    RadioImage other;
    std::int32_t otherTxTime = 0;
    outcome.file = ReadFromFile(path, other, otherTxTime);
    if (outcome.file.ok())
        outcome.differences = ImageCompare::differences(m_image, other);
    return outcome;
}

TransferKind ImageSession::readBeforeWrite(TransferKind writeKind)
{
    return writeKind == TransferKind::SquelchWrite ? TransferKind::SquelchRead
                                                   : TransferKind::FullRead;
}

QList<ImageCompare::Difference> ImageSession::writeChanges(const RadioImage &radio,
                                                           TransferKind writeKind) const
{
    return writeChanges(radio, m_image, writeKind);
}

// Compares only the words that the write's blocks cover, with the radio's value first in each
// difference.
QList<ImageCompare::Difference>
ImageSession::writeChanges(const RadioImage &radio, const RadioImage &image, TransferKind writeKind)
{
    QList<ImageCompare::Difference> changes;
    for (const BlockPlan::Block &block : BlockPlan(writeKind).blocks())
        changes += ImageCompare::differences(radio, image, block.firstWord,
                                             block.firstWord + block.count - 1);
    return changes;
}

BackupStore::SaveResult ImageSession::keepRadioBeforeWrite(const RadioImage &radio)
{
    const BackupStore::SaveResult result
        = keepBackup(radio, m_tuneTxTime, BackupStore::Kind::BeforeWrite, m_backupFolder);
    emit backupSaved(result);
    return result;
}

// On unless the stored text is exactly "False", so a missing setting means on.
bool ImageSession::safeWriteEnabled()
{
    return SettingsStore::ReadRegistryText(QString::fromLatin1(SafeWriteSetting))
           != QStringLiteral("False");
}

bool ImageSession::setSafeWriteEnabled(bool on)
{
    return SettingsStore::WriteRegistryText(QString::fromLatin1(SafeWriteSetting),
                                            on ? QStringLiteral("True") : QStringLiteral("False"));
}

void ImageSession::sendTuneValue(int wordAddress)
{
    // A word sent as a tune value is no longer a squelch test for onFrameFinished and
    // resendUnsent.
    m_squelchKeys.remove(wordAddress);
    // The frame reads the word and TuneTxTime when it goes out, so a frame that waits behind
    // another never carries a stale value.
    // The sender is the session's own child: it never outlives the session.
    m_live->send(m_state.ComPortNumber, wordAddress, [this, wordAddress] {
        return LiveTune::tuneDataFrame(wordAddress, m_tuneTxTime, m_image);
    });
}

// Captures the image rather than this: the word is read when the frame goes out, but the tx time
// index is fixed now.
void ImageSession::sendTuneValue(int wordAddress, int txTimeIndex)
{
    m_squelchKeys.remove(wordAddress);
    const RadioImage *image = &m_image;
    m_live->send(m_state.ComPortNumber, wordAddress, [image, wordAddress, txTimeIndex] {
        return LiveTune::tuneDataFrame(wordAddress, txTimeIndex, *image);
    });
}

// The word is marked as a squelch test, so resendUnsent sends it again in that form and its frame
// does not unkey the keyed word.
void ImageSession::sendSquelchTest(int firstWord)
{
    m_squelchKeys.insert(firstWord);
    const RadioImage *image = &m_image;
    m_live->send(m_state.ComPortNumber, firstWord,
                 [image, firstWord] { return LiveTune::squelchTestFrame(firstWord, *image); });
}

bool ImageSession::stopTransmitting()
{
    // Nothing is keyed: no frame is sent.
    if (m_keyedWord < 0)
        return false;
    sendTuneValue(m_keyedWord, -1);
    return true;
}

bool ImageSession::liveLinkBusy() const
{
    return m_live->isBusy();
}

// A port waiting to be released is taken back instead of a new one being made. The new port is
// only constructed here.
void ImageSession::holdPort()
{
    if (m_heldPort)
        return;
    if (m_portToRelease) {
        m_heldPort = std::exchange(m_portToRelease, nullptr);
        return;
    }
    m_heldPort = new SerialPort(this);
    if (m_live->isBusy()) {
        // The frames already on their way go through the sender's own port first.
        connect(
            m_live, &LiveTuneSender::idle, this,
            [this, port = m_heldPort] {
                // The port captured is checked against m_heldPort, so a port released before the
                // sender went idle is not handed over.
                if (m_heldPort == port)
                    m_live->useHeldPort(port);
            },
            Qt::SingleShotConnection);
        return;
    }
    m_live->useHeldPort(m_heldPort);
}

void ImageSession::releasePort()
{
    if (!m_heldPort)
        return;
    // No new job takes it from now on.
    m_portToRelease = std::exchange(m_heldPort, nullptr);
    letGoOfPort();
}

// Each time it waits for one condition, it reconnects itself for a single call and checks both
// conditions again when it runs, so the port closes only once the sender and the transfer are both
// idle.
void ImageSession::letGoOfPort()
{
    if (!m_portToRelease)
        return;
    // The last frame and a transfer still under way go on through the port first.
    if (m_live->isBusy()) {
        connect(m_live, &LiveTuneSender::idle, this, &ImageSession::letGoOfPort,
                Qt::SingleShotConnection);
        return;
    }
    if (transferActive()) {
        connect(m_job, &TransferJob::finished, this, &ImageSession::letGoOfPort,
                Qt::SingleShotConnection);
        return;
    }
    // The sender lets go of the port before it is closed.
    m_live->useHeldPort(nullptr);
    SerialPort *port = std::exchange(m_portToRelease, nullptr);
    port->close();
    port->deleteLater();
}

void ImageSession::setLiveDrainLimitMs(int ms)
{
    m_live->setDrainLimitMs(ms);
}

void ImageSession::onFrameFinished(int key, LiveFrameOutcome outcome)
{
    LiveFrameReport report;
    report.word = key;
    // The value reported is the word's value now, not the one the frame carried.
    report.value = word(key);
    report.outcome = outcome;
    // What the radio does is what the frame said, whatever any setting says now.
    if (outcome == LiveFrameOutcome::Sent) {
        report.txSeconds = LiveTune::keyedSeconds(m_live->finishedFrame());
        const int keyedBefore = m_keyedWord;
        // A frame that keys the transmitter makes its word the keyed one. A frame of the keyed
        // word that keys nothing unkeys it, unless that word is a squelch test.
        if (report.txSeconds > 0) {
            m_keyedWord = key;
        } else if (key == m_keyedWord && !m_squelchKeys.contains(key)) {
            report.unkeys = true;
            m_keyedWord = -1;
        }
        if (m_keyedWord != keyedBefore)
            emit keyedWordChanged(m_keyedWord);
    }
    // A frame that failed keeps its word in m_unsent until a later frame for it is sent.
    // unsentChanged fires only when the word's membership changes.
    const bool wasUnsent = m_unsent.contains(key);
    if (outcome == LiveFrameOutcome::Sent)
        m_unsent.remove(key);
    else
        m_unsent.insert(key);
    emit liveFrameFinished(key, outcome);
    emit liveFrameReported(report);
    if (wasUnsent != m_unsent.contains(key))
        emit unsentChanged({key});
}

void ImageSession::resendUnsent()
{
    // Squelch test words are sent again as squelch tests, and the others as tune values with the
    // current tx time.
    const QList<int> words = m_unsent.values();
    for (const int w : words) {
        if (m_squelchKeys.contains(w))
            sendSquelchTest(w);
        else
            sendTuneValue(w);
    }
}
