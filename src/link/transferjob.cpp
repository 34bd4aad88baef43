#include "transferjob.h"

#include "blockplan.h"
#include "livetunesender.h"
#include "transferengine.h"

#include <QTimer>

TransferJob::TransferJob(TransferKind kind, int comPortNumber, const RadioImage &image,
                         QObject *parent)
    : QObject(parent)
    , m_kind(kind)
    , m_comPortNumber(comPortNumber)
    , m_image(image)
    , m_given(image)
    , m_engine(new TransferEngine(m_image, this))
    , m_liveLimit(new QTimer(this))
{
    m_liveLimit->setSingleShot(true);
    connect(m_liveLimit, &QTimer::timeout, this, &TransferJob::begin);
    connect(m_engine, &TransferEngine::debugLine, this, &TransferJob::debugLine);
    connect(m_engine, &TransferEngine::progress, this, &TransferJob::progress);
    // The question is put from the event loop, never inside the engine's own handler: the
    // prompter may show a dialog.
    connect(m_engine, &TransferEngine::retryQuestion, this, &TransferJob::ask,
            Qt::QueuedConnection);
    connect(m_engine, &TransferEngine::finished, this,
            [this] { finish(m_engine->end()); });
}

TransferJob::~TransferJob()
{
    stop();
}

void TransferJob::copyReadWords(RadioImage &image) const
{
    for (const BlockPlan::Block &block : BlockPlan(m_kind).blocks()) {
        for (int w = block.firstWord; w < block.firstWord + block.count; ++w)
            image.WriteImageWord(w, m_image.ReadImageWord(w));
    }
}

void TransferJob::setTimings(const TransferTimings &timings)
{
    m_engine->setTimings(timings);
}

void TransferJob::useHeldPort(SerialPort *port)
{
    m_engine->useHeldPort(port);
}

void TransferJob::waitForLiveLink(LiveTuneSender *live, int limitMs)
{
    m_live = live;
    m_liveLimit->setInterval(limitMs);
}

void TransferJob::start()
{
    if (m_state != State::Ready)
        return;
    m_state = State::Waiting;
    if (m_live && m_live->isBusy()) {
        // Past the bound the transfer tries anyway and reports a port it cannot open.
        connect(m_live, &LiveTuneSender::idle, this, &TransferJob::begin,
                Qt::SingleShotConnection);
        m_liveLimit->start();
        return;
    }
    begin();
}

void TransferJob::begin()
{
    if (m_state != State::Waiting)
        return;
    m_liveLimit->stop();
    if (m_live)
        disconnect(m_live, &LiveTuneSender::idle, this, &TransferJob::begin);
    m_state = State::Running;
    // A port that fails is reported with the engine's own finished(), from the event loop.
    m_result.port = m_engine->start(m_comPortNumber, m_kind);
}

void TransferJob::ask()
{
    if (m_state != State::Running)
        return;
    const QPointer<TransferJob> alive(this);
    const bool again = m_prompter && m_prompter->retryAfterSilence(m_result.port.device);
    // The prompter's dialog runs the event loop: the job may have been cancelled meanwhile.
    if (!alive || m_state != State::Running)
        return;
    if (again)
        m_engine->retry();
    else
        m_engine->cancel();
}

void TransferJob::cancel()
{
    if (m_state == State::Finished)
        return;
    m_liveLimit->stop();
    // Stopping keeps the blocks taken so far and puts back a block still in doubt.
    m_engine->stop();
    finish(TransferEnd::Cancelled);
}

void TransferJob::stop()
{
    m_liveLimit->stop();
    m_engine->stop();
    m_state = State::Finished;
}

void TransferJob::finish(TransferEnd end)
{
    if (m_state == State::Finished)
        return;
    m_state = State::Finished;
    m_result.end = end;
    m_result.tookSome = end != TransferEnd::Succeeded && isReadTransfer(m_kind)
                        && !(m_image == m_given);
    emit finished(m_result);
}
