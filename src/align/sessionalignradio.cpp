#include "sessionalignradio.h"

#include "imagesession.h"
#include "portopen.h"
#include "transferjob.h"

SessionAlignRadio::SessionAlignRadio(ImageSession &session, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_sessionAlive(&session)
{
    // No other program gets the cable until the run is over.
    m_session.holdPort();
    connect(&m_session, &ImageSession::liveFrameFinished, this,
            [this](int key, LiveFrameOutcome outcome) {
                if (outcome != LiveFrameOutcome::Sent)
                    ++m_framesLost;
                if (key != m_pendingWord || !m_pending || m_cancelled)
                    return;
                m_pendingWord = -1;
                Done done = std::exchange(m_pending, {});
                Outcome result;
                result.ok = outcome == LiveFrameOutcome::Sent;
                result.portFault = !result.ok;
                if (!result.ok)
                    result.why = frameNotSent(portDeviceName(m_session.state().ComPortNumber));
                done(result);
            });
}

void SessionAlignRadio::readWholeRadio(Done done)
{
    transfer(TransferKind::FullRead, std::move(done));
}

std::int32_t SessionAlignRadio::word(int address) const
{
    return m_session.word(address);
}

void SessionAlignRadio::setWordLive(int address, std::int32_t value, int txSeconds, Done done)
{
    if (m_cancelled)
        return;
    if (!m_touched.contains(address))
        m_touched.append(address);
    m_session.edit({{address, value}}, ImageSession::LiveKind::None, ImageSession::EditEnd::GoesOn);
    m_pendingWord = address;
    m_pending = std::move(done);
    m_session.sendTuneValue(address, txSeconds > 0 ? txSeconds - 1 : -1);
}

void SessionAlignRadio::writeTuneData(bool wholeRegion, Done done)
{
    transfer(wholeRegion ? TransferKind::FullWrite : TransferKind::TuneDataWrite, std::move(done));
}

void SessionAlignRadio::transfer(TransferKind kind, Done done)
{
    if (m_cancelled)
        return;
    QString why;
    m_job = m_session.prepareTransfer(kind, &why);
    if (!m_job) {
        // From the event loop: the run expects its answer after the call, as from the link.
        QMetaObject::invokeMethod(
            this,
            [this, why, done = std::move(done)] {
                if (!m_cancelled)
                    done({false, true, why, QString()});
            },
            Qt::QueuedConnection);
        return;
    }
    // No prompter: nobody is there to answer Retry during a run, so a transfer that would ask is
    // given up at once. The session has taken a read's words by the time this runs.
    connect(m_job, &TransferJob::finished, this,
            [this, kind, done = std::move(done)](const TransferResult &result) {
                if (m_cancelled)
                    return;
                done(
                    transferOutcome(result, isReadTransfer(kind), m_session.lastTransfer().backup));
            });
    m_job->start();
}

void SessionAlignRadio::whenSent(Done done)
{
    auto report = [this, done] {
        done(framesSent(std::exchange(m_framesLost, 0),
                        portDeviceName(m_session.state().ComPortNumber)));
    };
    if (m_session.liveLinkBusy())
        connect(&m_session, &ImageSession::liveLinkIdle, this, report, Qt::SingleShotConnection);
    else
        QMetaObject::invokeMethod(this, report, Qt::QueuedConnection);
}

void SessionAlignRadio::cancel()
{
    m_cancelled = true;
    m_pending = {};
    // A read stopped now keeps the blocks it took, as a window's would.
    if (m_job)
        m_job->cancel();
}

void SessionAlignRadio::finish()
{
    // However the run ended, the transmitter it keyed stops now, not when its seconds run out.
    m_session.stopTransmitting();
    // The whole run is one step: undo puts every value back as it was before the run, with its
    // frame, as an edit's undo would.
    if (!m_touched.isEmpty())
        m_session.endEdit(std::exchange(m_touched, {}), ImageSession::LiveKind::None);
    // Once that last frame is out.
    m_session.releasePort();
}

SessionAlignRadio::~SessionAlignRadio()
{
    // A window closed with the program goes after the session it ran on.
    if (m_sessionAlive)
        m_session.releasePort();
}
