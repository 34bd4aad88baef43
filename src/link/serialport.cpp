/*
 * Reaches past the port object to its operating-system handle to count, wait for, or throw away
 * bytes still queued in the driver. Windows uses the Win32 comm calls and other systems use ioctl
 * and termios. Each call does nothing on a closed port.
 */
#include "serialport.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/ioctl.h>
#include <termios.h>
#endif

namespace SerialLine {

#ifdef Q_OS_WIN

namespace {
HANDLE handleOf(SerialPort &port)
{
    return reinterpret_cast<HANDLE>(port.handle());
}
} // namespace

qint64 queuedOutput(SerialPort &port)
{
    COMSTAT status{};
    DWORD errors = 0;
    // A closed port, or a failed query, reports zero bytes queued.
    if (port.isOpen() && ClearCommError(handleOf(port), &errors, &status))
        return status.cbOutQue;
    return 0;
}

void drainOutput(SerialPort &port)
{
    if (port.isOpen())
        FlushFileBuffers(handleOf(port));
}

void discardOutput(SerialPort &port)
{
    if (port.isOpen())
        PurgeComm(handleOf(port), PURGE_TXABORT | PURGE_TXCLEAR);
}

#else

qint64 queuedOutput(SerialPort &port)
{
    int queued = 0;
    if (port.isOpen() && ::ioctl(static_cast<int>(port.handle()), TIOCOUTQ, &queued) == 0)
        return queued;
    return 0;
}

void drainOutput(SerialPort &port)
{
    if (port.isOpen())
        ::tcdrain(static_cast<int>(port.handle()));
}

void discardOutput(SerialPort &port)
{
    if (port.isOpen())
        ::tcflush(static_cast<int>(port.handle()), TCOFLUSH);
}

#endif

} // namespace SerialLine
