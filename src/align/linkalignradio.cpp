/*
 * Gives an alignment run its radio over the tool's own serial link: reads and writes go through a
 * TransferJob, each try through the LiveTuneSender, both on the one SerialPort created here. A try
 * is first written into the RadioImage, from which its frame is built, and its callback waits in
 * m_pending until the sender reports the frame. After cancel() later calls do nothing and pending
 * callbacks are dropped; finish() waits for the sender, then the job, before closing the port.
 */
#include "linkalignradio.h"

#include "backupstore.h"
#include "imagesession.h"
#include "livetuneframe.h"
#include "livetunesender.h"
#include "portdoctor.h"
#include "portopen.h"
#include "radioimage.h"
#include "serialport.h"
#include "transferjob.h"
#include "transferkind.h"

LinkAlignRadio::LinkAlignRadio(RadioImage &image, int comPortNumber, QObject *parent)
    : QObject(parent)
    , m_image(image)
    , m_comPortNumber(comPortNumber)
    , m_port(new SerialPort(this))
    , m_sender(new LiveTuneSender(this))
{
    m_sender->useHeldPort(m_port);
    connect(m_sender, &LiveTuneSender::frameFinished, this, [this](int, LiveFrameOutcome result) {
        // Any frame not Sent counts toward m_framesLost, even when no try is waiting on it.
        const bool drained = result == LiveFrameOutcome::Sent;
        if (!drained)
            ++m_framesLost;
        // Taking the callback out of m_pending lets each try's callback run at most once.
        Done done = std::exchange(m_pending, {});
        if (!done || m_cancelled)
            return;
        Outcome outcome;
        outcome.ok = drained;
        outcome.portFault = !drained;
        if (!drained) {
            // The live link does not say why; a port that cannot be opened again says it here.
            const PortOpenResult opened = openSerialPort(*m_port, m_comPortNumber);
            outcome.why = opened.ok() ? frameNotSent(portDeviceName(m_comPortNumber))
                                      : PortDoctor::explain(opened);
        }
        done(outcome);
    });
}

LinkAlignRadio::~LinkAlignRadio()
{
    // The job and the live link talk through the held port: they go before it.
    if (m_job)
        m_job->stop();
    // The port is a child of this object and is deleted only after this body, by QObject's
    // destructor, so the job and the sender are deleted here, before it.
    delete m_job;
    delete m_sender;
}

void LinkAlignRadio::setTimings(const TransferTimings &timings)
{
    m_timings = timings;
}

void LinkAlignRadio::setBackup(const QString &folder, std::int32_t tuneTxTime)
{
    m_backupFolder = folder;
    m_tuneTxTime = tuneTxTime;
}

void LinkAlignRadio::readWholeRadio(Done done)
{
    transfer(TransferKind::FullRead, std::move(done));
}

std::int32_t LinkAlignRadio::word(int address) const
{
    return m_image.ReadImageWord(address);
}

void LinkAlignRadio::setWordLive(int address, std::int32_t value, int txSeconds, Done done)
{
    // After cancel() no frame goes out and done is never called.
    if (m_cancelled)
        return;
    // The image is written first because the frame is built from m_image, not from value.
    m_image.WriteImageWord(address, value);
    m_pending = std::move(done);
    // txSeconds of 5 gives index 4; zero or less gives -1.
    const int txIndex = txSeconds > 0 ? txSeconds - 1 : -1;
    m_sender->send(m_comPortNumber, address, [this, address, txIndex] {
        return LiveTune::tuneDataFrame(address, txIndex, m_image);
    });
}

void LinkAlignRadio::writeTuneData(bool wholeRegion, Done done)
{
    transfer(wholeRegion ? TransferKind::FullWrite : TransferKind::TuneDataWrite, std::move(done));
}

void LinkAlignRadio::transfer(TransferKind kind, Done done)
{
    if (m_cancelled)
        return;
    // The earlier job is deleted from the event loop, not at once.
    if (m_job)
        m_job->deleteLater();
    m_job = new TransferJob(kind, m_comPortNumber, m_image, this);
    m_job->setTimings(m_timings);
    m_job->useHeldPort(m_port);
    // The job may wait up to the sender's drain limit plus 500 ms for the live link to finish its
    // frames.
    m_job->waitForLiveLink(m_sender, m_sender->drainLimitMs() + 500);
    // No prompter: nobody is there to answer Retry during a run, so a transfer that would ask is
    // given up at once.
    connect(m_job, &TransferJob::finished, this,
            [this, kind, done = std::move(done)](const TransferResult &result) {
                const bool read = isReadTransfer(kind);
                // A read's words are copied into the image even when the run was cancelled.
                if (read)
                    m_job->copyReadWords(m_image);
                if (m_cancelled)
                    return;
                std::optional<BackupStore::SaveResult> backup;
                // Only a successful read with a backup folder set keeps a backup.
                if (read && result.succeeded() && !m_backupFolder.isEmpty())
                    backup = ImageSession::keepBackup(m_image, m_tuneTxTime,
                                                      BackupStore::Kind::FullRead, m_backupFolder);
                done(transferOutcome(result, read, backup));
            });
    m_job->start();
}

void LinkAlignRadio::whenSent(Done done)
{
    auto report = [this, done] {
        done(framesSent(std::exchange(m_framesLost, 0), portDeviceName(m_comPortNumber)));
    };
    // Busy: report once the sender goes idle; otherwise queued, so done runs after whenSent()
    // returns. Either way the lost-frame count is reported and reset to zero.
    if (m_sender->isBusy())
        connect(m_sender, &LiveTuneSender::idle, this, report, Qt::SingleShotConnection);
    else
        QMetaObject::invokeMethod(this, report, Qt::QueuedConnection);
}

void LinkAlignRadio::finish()
{
    // finish() calls itself again on idle, then on the job's end, until neither is busy; only then
    // is the port closed.
    if (m_sender->isBusy()) {
        connect(m_sender, &LiveTuneSender::idle, this, &LinkAlignRadio::finish,
                Qt::SingleShotConnection);
        return;
    }
    if (m_job && m_job->isActive()) {
        connect(m_job, &TransferJob::finished, this, &LinkAlignRadio::finish,
                Qt::SingleShotConnection);
        return;
    }
    m_port->close();
}

void LinkAlignRadio::cancel()
{
    m_cancelled = true;
    m_pending = {};
    if (m_job)
        m_job->cancel();
}
