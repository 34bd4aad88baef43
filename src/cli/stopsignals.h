#pragma once

#include <QObject>

class QSocketNotifier;

// SIGINT, SIGTERM and SIGHUP (on Windows the console's Ctrl+C, Ctrl+Break and close) while a
// command that keys the transmitter runs: rather than dying with its last frame on the air, the
// command hears of it from the event loop and ends the way its Stop would. The previous handling
// comes back when the object goes.
class StopSignals : public QObject
{
    Q_OBJECT
public:
    explicit StopSignals(QObject *parent = nullptr);
    ~StopSignals() override;

    // The first signal received, or 0.
    int received() const { return m_received; }
    // What a shell expects of a program a signal ended: 128 plus its number.
    int exitCode() const { return m_received ? 128 + m_received : 0; }
    // "SIGINT", "SIGTERM" or "SIGHUP".
    static QString name(int signal);

#ifdef Q_OS_WIN
    // The console's Ctrl+C, Ctrl+Break or close, told from the handler's thread.
    void deliver(int signal);
#endif

signals:
    void stopRequested(int signal);

private:
    void onReadable();

    QSocketNotifier *m_notifier = nullptr;
    int m_received = 0;
};
