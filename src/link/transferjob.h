#pragma once

#include "portopen.h"
#include "radioimage.h"
#include "transferend.h"
#include "transferkind.h"
#include "transfertimings.h"

#include <QObject>
#include <QPointer>

class LiveTuneSender;
class QTimer;
class TransferEngine;

// Answers the question a transfer asks when the radio stayed silent for a block through every
// repeat: the window shows a dialog, the command line asks the terminal or answers from its
// --retries count, a test answers from its table.
class TransferPrompter
{
public:
    virtual ~TransferPrompter() = default;
    // True sends the same block again; false gives the transfer up. device is the port's name.
    virtual bool retryAfterSilence(const QString &device) = 0;
};

struct TransferResult
{
    TransferEnd end = TransferEnd::Cancelled;
    // How the port was opened: the device tried and, when it could not be, why.
    PortOpenResult port;
    // A read that ended early took some of its blocks into the job's image.
    bool tookSome = false;
    bool succeeded() const { return end == TransferEnd::Succeeded; }
};

// One read or write of the radio image, run to its end the same way for the window, the command
// line, Verify and automatic alignment. The job works on an image of its own: a read fills it
// (the words it does not reach stay as they were given), a write sends it; whoever asked for the
// transfer takes the words from it when the job has finished.
class TransferJob : public QObject
{
    Q_OBJECT
public:
    enum class State {
        Ready,    // made, not started
        Waiting,  // started; the live link is still letting its frames out on the same cable
        Running,  // the engine has the port
        Finished, // finished() was emitted, or the job was stopped
    };

    TransferJob(TransferKind kind, int comPortNumber, const RadioImage &image,
                QObject *parent = nullptr);
    ~TransferJob() override;

    TransferKind kind() const { return m_kind; }
    int comPortNumber() const { return m_comPortNumber; }
    State state() const { return m_state; }
    // Started and not finished: the port is, or is about to be, in use.
    bool isActive() const { return m_state == State::Waiting || m_state == State::Running; }
    const RadioImage &image() const { return m_image; }
    // Copies the words this kind of read covers from the job's image into image; the other words
    // of the job's image are only what it was given.
    void copyReadWords(RadioImage &image) const;
    // Valid once finished() has been emitted.
    const TransferResult &result() const { return m_result; }

    // Before start().
    void setTimings(const TransferTimings &timings);
    // Without a prompter (an alignment run, a transfer nobody watches) the question is answered
    // Cancel at once. The prompter must outlive the job or be reset first.
    void setPrompter(TransferPrompter *prompter) { m_prompter = prompter; }
    // The transfer starts only once the live link has let out its queued frames, or after
    // limitMs: it opens the same cable.
    void waitForLiveLink(LiveTuneSender *live, int limitMs);
    // The transfer talks through a port its owner holds open (TransferEngine::useHeldPort).
    void useHeldPort(SerialPort *port);

    // Opens the port and sends the first request; a port that cannot be opened ends the job
    // with TransferEnd::PortFailed, reported from the event loop like every other end.
    void start();
    // Gives the transfer up now: finished() is emitted before this returns (unless the job had
    // already finished). A read keeps every block taken so far.
    void cancel();
    // The owner is going away: no signal is emitted afterwards.
    void stop();

signals:
    void debugLine(const QString &line);
    void progress(double fraction);
    void finished(const TransferResult &result);

private:
    void begin();
    void ask();
    void finish(TransferEnd end);

    const TransferKind m_kind;
    const int m_comPortNumber;
    RadioImage m_image;
    RadioImage m_given;
    TransferEngine *m_engine;
    QPointer<LiveTuneSender> m_live;
    QTimer *m_liveLimit;
    TransferPrompter *m_prompter = nullptr;
    State m_state = State::Ready;
    TransferResult m_result;
};
