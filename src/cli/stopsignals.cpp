#include "stopsignals.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A handler may only write to a pipe; the event loop reads the other end.
int s_pipe[2] = {-1, -1};
constexpr int Watched[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction s_previous[std::size(Watched)];

extern "C" void onStopSignal(int signal)
{
    const char byte = static_cast<char>(signal);
    const int saved = errno;
    [[maybe_unused]] const ssize_t written = ::write(s_pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

StopSignals::StopSignals(QObject *parent)
    : QObject(parent)
{
    if (::pipe2(s_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(s_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &StopSignals::onReadable);
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(Watched); ++i)
        ::sigaction(Watched[i], &action, &s_previous[i]);
}

StopSignals::~StopSignals()
{
    if (!m_notifier)
        return;
    for (std::size_t i = 0; i < std::size(Watched); ++i)
        ::sigaction(Watched[i], &s_previous[i], nullptr);
    delete m_notifier;
    ::close(s_pipe[0]);
    ::close(s_pipe[1]);
    s_pipe[0] = s_pipe[1] = -1;
}

void StopSignals::onReadable()
{
    char byte = 0;
    while (::read(s_pipe[0], &byte, 1) == 1) {
        // The first one decides; a second Ctrl+C while the values go back changes nothing.
        if (m_received)
            continue;
        m_received = byte;
        emit stopRequested(m_received);
    }
}

QString StopSignals::name(int signal)
{
    switch (signal) {
    case SIGINT:
        return QStringLiteral("SIGINT");
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGHUP:
        return QStringLiteral("SIGHUP");
    default:
        return QStringLiteral("signal %1").arg(signal);
    }
}

#elif defined(Q_OS_WIN)
#include <QMetaObject>

#include <atomic>
#include <windows.h>

namespace {

// Ctrl+C ends a Unix program with SIGINT, Ctrl+Break and closing the console are told as
// SIGTERM, so that the exit codes read as on Linux (130, 143).
constexpr int CtrlC = 2;
constexpr int Terminate = 15;
std::atomic<StopSignals *> s_instance{nullptr};
std::atomic<bool> s_unwound{false};

BOOL WINAPI onConsoleEvent(DWORD event)
{
    StopSignals *target = s_instance.load();
    if (!target)
        return FALSE;
    const int signal = event == CTRL_C_EVENT ? CtrlC : Terminate;
    // The handler runs on a thread of its own; the command hears of it from its event loop.
    QMetaObject::invokeMethod(target, [target, signal] { target->deliver(signal); },
                              Qt::QueuedConnection);
    // Windows ends the process as soon as a close, log-off or shut-down handler returns: the
    // values go back first (Windows allows about five seconds).
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
        for (int waited = 0; waited < 4500 && !s_unwound.load(); waited += 50)
            Sleep(50);
    }
    return TRUE;
}

} // namespace

StopSignals::StopSignals(QObject *parent)
    : QObject(parent)
{
    s_unwound = false;
    s_instance = this;
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

StopSignals::~StopSignals()
{
    SetConsoleCtrlHandler(onConsoleEvent, FALSE);
    s_instance = nullptr;
    s_unwound = true;
}

void StopSignals::onReadable() {}

void StopSignals::deliver(int signal)
{
    if (m_received)
        return;
    m_received = signal;
    emit stopRequested(m_received);
}

QString StopSignals::name(int signal)
{
    switch (signal) {
    case CtrlC:
        return QStringLiteral("Ctrl+C");
    case Terminate:
        return QStringLiteral("Ctrl+Break or closing the console");
    default:
        return QStringLiteral("signal %1").arg(signal);
    }
}

#else

StopSignals::StopSignals(QObject *parent)
    : QObject(parent)
{}

StopSignals::~StopSignals() = default;

void StopSignals::onReadable() {}

QString StopSignals::name(int signal)
{
    return QStringLiteral("signal %1").arg(signal);
}

#endif
