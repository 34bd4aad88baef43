/*
 * Provides a QIODevice serial port built on Win32 overlapped I/O. open builds the device-namespace
 * path, opens the handle for overlapped use, writes the DCB settings, makes reads non-blocking
 * with an EV_RXCHAR mask, and creates three OVERLAPPED records whose manual-reset events are
 * watched by QWinEventNotifier. Reading runs as a loop: startRead posts a character wait, and its
 * notifier calls completeRead. completeRead drains the driver queue into m_received through
 * takeQueued, emits readyRead, and then a new wait is posted. Writes collect in m_toWrite and go
 * out one WriteFile at a time as m_writing, and completeWrite emits bytesWritten before the next
 * one starts. The blocking waits drive the same start and complete pairs without the event loop.
 */
#include "win32serialport.h"

#include <QDeadlineTimer>
#include <QWinEventNotifier>

#include <windows.h>

namespace {

// Turns a Win32 error code into the system's message text, trimmed of surrounding whitespace such
// as the line break system messages end with. With FORMAT_MESSAGE_ALLOCATE_BUFFER the system
// allocates the text, which is handed back with LocalFree. A code the system has no text for
// (length 0) becomes "Windows error" and the number.
QString systemText(DWORD code)
{
    wchar_t *text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    QString result = length ? QString::fromWCharArray(text, int(length)).trimmed()
                            : QStringLiteral("Windows error %1").arg(code);
    LocalFree(text);
    return result;
}

// The errors a device that went away (a USB adapter pulled out) gives its pending I/O.
bool deviceWentAway(DWORD code)
{
    return code == ERROR_ACCESS_DENIED || code == ERROR_BAD_COMMAND
           || code == ERROR_DEVICE_REMOVED || code == ERROR_GEN_FAILURE
           || code == ERROR_FILE_NOT_FOUND || code == ERROR_INVALID_HANDLE;
}

} // namespace

// Owns one OVERLAPPED record and its event. The event is manual-reset (TRUE) and starts
// unsignalled, so after a completion it stays signalled until ResetEvent is called.
struct SerialPort::Overlapped
{
    OVERLAPPED ov{};
    Overlapped() { ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr); }
    ~Overlapped() { CloseHandle(ov.hEvent); }
    // Readies the record for the next operation while keeping its event, since OVERLAPPED{} also
    // zeroes hEvent. The event is reset so that a signal left from the last operation does not
    // look like a new completion.
    void reset()
    {
        HANDLE event = ov.hEvent;
        ov = OVERLAPPED{};
        ov.hEvent = event;
        ResetEvent(event);
    }
};

SerialPort::SerialPort(QObject *parent)
    : QIODevice(parent)
{
}

SerialPort::~SerialPort()
{
    close();
}

void SerialPort::setPortName(const QString &name)
{
    m_portName = name;
}

// Each setter only stores its value while the port is closed, and open applies it. On an open port
// it rewrites the whole DCB and returns whether the driver accepted it. The Directions argument is
// not used, because the DCB holds one rate for both directions.
bool SerialPort::setBaudRate(qint32 baudRate, Directions)
{
    m_baudRate = baudRate;
    return !isOpen() || applySettings();
}

bool SerialPort::setDataBits(DataBits dataBits)
{
    m_dataBits = dataBits;
    return !isOpen() || applySettings();
}

bool SerialPort::setParity(Parity parity)
{
    m_parity = parity;
    return !isOpen() || applySettings();
}

bool SerialPort::setStopBits(StopBits stopBits)
{
    m_stopBits = stopBits;
    return !isOpen() || applySettings();
}

bool SerialPort::setFlowControl(FlowControl flowControl)
{
    m_flowControl = flowControl;
    return !isOpen() || applySettings();
}

bool SerialPort::open(OpenMode mode)
{
    if (isOpen()) {
        setError(OpenError, QStringLiteral("The port is open already"));
        return false;
    }
    // "COM10" and above open only through the device namespace; it takes any COM number.
    QString path = m_portName;
    // For example "COM3" becomes "\\.\COM3"; a name already in that form is left as it is.
    if (!path.startsWith(QLatin1String("\\\\.\\")))
        path.prepend(QLatin1String("\\\\.\\"));
    DWORD access = 0;
    if (mode & ReadOnly)
        access |= GENERIC_READ;
    if (mode & WriteOnly)
        access |= GENERIC_WRITE;
    // Share mode 0 opens the port exclusively. A port held by another program fails here with an
    // access or sharing error, which is reported as PermissionError.
    HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t *>(path.utf16()), access, 0, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        switch (code) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            failWith(DeviceNotFoundError, code);
            break;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            failWith(PermissionError, code);
            break;
        default:
            failWith(OpenError, code);
        }
        return false;
    }
    m_handle = handle;
    // If the settings fail, the handle is closed again so the port stays closed; applySettings has
    // already reported the error.
    if (!applySettings()) {
        CloseHandle(handle);
        m_handle = nullptr;
        return false;
    }
    // A read returns at once with what has arrived: the port reads only what the driver says
    // it holds, once a character has come (EV_RXCHAR). Serial drivers, and Wine, agree on that
    // much; reads that wait for the first byte behave differently from one to the next. Writes
    // have no time limit; the live link gives up on a line that never drains itself.
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    if (!SetCommTimeouts(handle, &timeouts) || !SetCommMask(handle, EV_RXCHAR)) {
        failWith(OpenError, GetLastError());
        CloseHandle(handle);
        m_handle = nullptr;
        return false;
    }
    // Discards what the driver buffered before this open and ends any I/O under way, so the first
    // read sees only bytes that came afterwards.
    PurgeComm(handle, PURGE_RXCLEAR | PURGE_TXCLEAR | PURGE_RXABORT | PURGE_TXABORT);

    // m_readData gets no notifier, because takeQueued waits on its reads itself.
    m_read = std::make_unique<Overlapped>();
    m_readData = std::make_unique<Overlapped>();
    m_write = std::make_unique<Overlapped>();
    m_readNotifier = new QWinEventNotifier(m_read->ov.hEvent, this);
    m_writeNotifier = new QWinEventNotifier(m_write->ov.hEvent, this);
    // The events are manual-reset: each is reset once its I/O is taken, or the notifier would
    // fire again and again for it.
    connect(m_readNotifier, &QWinEventNotifier::activated, this, [this] {
        if (completeRead())
            startRead();
    });
    connect(m_writeNotifier, &QWinEventNotifier::activated, this, [this] {
        if (completeWrite())
            startWrite();
    });
    m_received.clear();
    m_toWrite.clear();
    m_writing.clear();
    setError(NoError);
    // Unbuffered keeps QIODevice from holding a copy of its own, so reads go straight to readData
    // and m_received. The device is marked open before startRead posts its first wait.
    QIODevice::open(mode | Unbuffered);
    startRead();
    return true;
}

void SerialPort::close()
{
    if (!m_handle) {
        QIODevice::close();
        return;
    }
    HANDLE handle = m_handle;
    // Ends the wait for a character, then whatever else is under way.
    SetCommMask(handle, 0);
    CancelIo(handle);
    // The system writes into the buffers of pending I/O until it has given them up.
    DWORD done = 0;
    // Waiting with TRUE blocks until each cancelled operation has ended, before its record, event
    // and m_writing are freed below.
    if (m_readPending)
        GetOverlappedResult(handle, &m_read->ov, &done, TRUE);
    if (m_writePending)
        GetOverlappedResult(handle, &m_write->ov, &done, TRUE);
    m_readPending = m_writePending = false;
    // The notifiers are deleted before the resets below close the events they watch.
    delete m_readNotifier;
    delete m_writeNotifier;
    m_readNotifier = m_writeNotifier = nullptr;
    CloseHandle(handle);
    m_handle = nullptr;
    m_read.reset();
    m_readData.reset();
    m_write.reset();
    m_received.clear();
    m_toWrite.clear();
    m_writing.clear();
    QIODevice::close();
}

// Reads the current DCB and changes only the fields the port controls, so the driver's other
// fields keep their values. For example, EvenParity gives EVENPARITY with fParity set, and
// NoParity gives NOPARITY with fParity cleared.
bool SerialPort::applySettings()
{
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(m_handle, &dcb)) {
        failWith(UnsupportedOperationError, GetLastError());
        return false;
    }
    dcb.BaudRate = DWORD(m_baudRate);
    dcb.ByteSize = BYTE(m_dataBits);
    dcb.Parity = m_parity == EvenParity ? EVENPARITY : m_parity == OddParity ? ODDPARITY : NOPARITY;
    dcb.fParity = m_parity != NoParity;
    dcb.StopBits = m_stopBits == TwoStop ? TWOSTOPBITS : ONESTOPBIT;
    // Binary mode is the only one Win32 supports. With fNull and fErrorChar off, null bytes and
    // bytes with parity errors pass unchanged. With fAbortOnError off, a line error does not halt
    // reads and writes until ClearCommError is called.
    dcb.fBinary = TRUE;
    dcb.fNull = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fAbortOnError = FALSE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fOutxCtsFlow = m_flowControl == HardwareControl;
    dcb.fInX = dcb.fOutX = m_flowControl == SoftwareControl;
    // DTR and RTS up, as a Linux port raises them on open: many programming cables draw their
    // power from them.
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    // Under hardware flow control the driver raises and lowers RTS itself.
    dcb.fRtsControl = m_flowControl == HardwareControl ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
    if (!SetCommState(m_handle, &dcb)) {
        failWith(UnsupportedOperationError, GetLastError());
        return false;
    }
    return true;
}

// Records the error for error() and errorString(). NoError clears the text and emits nothing; any
// other code emits errorOccurred, even when it repeats the last one.
void SerialPort::setError(SerialPortError error, const QString &text)
{
    m_error = error;
    setErrorString(error == NoError ? QString() : text);
    if (error != NoError)
        emit errorOccurred(error);
}

void SerialPort::failWith(SerialPortError error, unsigned long systemError)
{
    setError(error, systemText(systemError));
}

void SerialPort::failIo(SerialPortError otherwise, unsigned long systemError)
{
    failWith(deviceWentAway(systemError) ? ResourceError : otherwise, systemError);
}

// Posts the overlapped wait for EV_RXCHAR. At most one is pending, as marked by m_readPending, and
// its completion signals m_read's event for the read notifier.
void SerialPort::startRead()
{
    if (!m_handle || m_readPending)
        return;
    // m_eventMask is where WaitCommEvent writes its result, so it must outlive the pending wait,
    // which is why it is a member.
    m_read->reset();
    m_eventMask = 0;
    // A wait that completes at once returns true and is still marked pending: its event is set,
    // and the notifier or completeRead takes it.
    if (!WaitCommEvent(m_handle, &m_eventMask, &m_read->ov)) {
        const DWORD code = GetLastError();
        if (code != ERROR_IO_PENDING) {
            // After a failure m_readPending stays false, so no wait runs until startRead is called
            // again.
            failIo(ReadError, code);
            return;
        }
    }
    m_readPending = true;
    // Bytes that came after the last look at the queue and before this wait began raise no
    // event of their own.
    if (inQueue() > 0)
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Queued, so that readyRead is not emitted from inside open or inside a handler
                // that called startRead. m_handle is checked again because the port may have
                // closed before this runs.
                if (m_handle && takeQueued())
                    emit readyRead();
            },
            Qt::QueuedConnection);
}

// ClearCommError reports the driver's receive count and also clears any line error flags. A closed
// port or a failed call counts as zero bytes.
qint64 SerialPort::inQueue()
{
    COMSTAT status{};
    DWORD errors = 0;
    if (!m_handle || !ClearCommError(m_handle, &errors, &status))
        return 0;
    return status.cbInQue;
}

// Reads until the driver reports an empty queue, sizing each read to the count just reported; for
// example, 37 queued bytes give one 37-byte read. m_readData is kept apart from m_read so that
// these reads leave the pending character wait alone.
bool SerialPort::takeQueued()
{
    bool took = false;
    for (qint64 queued = inQueue(); queued > 0 && m_handle; queued = inQueue()) {
        QByteArray chunk(qsizetype(queued), Qt::Uninitialized);
        m_readData->reset();
        DWORD count = 0;
        // The bytes are in the driver's queue already: the read completes at once.
        if (!ReadFile(m_handle, chunk.data(), DWORD(queued), nullptr, &m_readData->ov)
            && GetLastError() != ERROR_IO_PENDING) {
            const DWORD code = GetLastError();
            failIo(ReadError, code);
            break;
        }
        // Waits (TRUE) for the read, which ends promptly because its bytes were already queued.
        if (!GetOverlappedResult(m_handle, &m_readData->ov, &count, TRUE)) {
            const DWORD code = GetLastError();
            failIo(ReadError, code);
            break;
        }
        // A read that takes nothing ends the loop rather than spinning on a count the driver has
        // not delivered.
        if (count == 0)
            break;
        m_received.append(chunk.constData(), qsizetype(count));
        // m_receivedCount only grows, so a waiting caller can tell that bytes came even after
        // readyRead's receivers have read them out.
        m_receivedCount += count;
        took = true;
    }
    return took;
}

// Runs when m_read's event fires. It returns true when the caller should post the next wait.
bool SerialPort::completeRead()
{
    if (!m_readPending)
        return false;
    DWORD unused = 0;
    if (!GetOverlappedResult(m_handle, &m_read->ov, &unused, FALSE)) {
        const DWORD code = GetLastError();
        // Still under way: there is nothing to take and no new wait to post, since this one is
        // still pending.
        if (code == ERROR_IO_INCOMPLETE)
            return false;
        m_readPending = false;
        ResetEvent(m_read->ov.hEvent);
        // A purge ends the wait under way; the next wait starts as usual.
        if (code == ERROR_OPERATION_ABORTED)
            return true;
        // Any other failure returns false so that no wait is posted; waitForReadyRead then sees
        // ReadError or ResourceError.
        failIo(ReadError, code);
        return false;
    }
    m_readPending = false;
    ResetEvent(m_read->ov.hEvent);
    if (takeQueued())
        emit readyRead();
    // readyRead's receivers may have closed the port, or read on and started the next wait.
    return m_handle != nullptr;
}

// Only one write runs at a time. Everything collected so far goes out in a single WriteFile, and
// data written meanwhile waits in m_toWrite for the next one.
void SerialPort::startWrite()
{
    if (!m_handle || m_writePending || m_toWrite.isEmpty())
        return;
    // m_writing must stay unchanged until the write completes, because the system reads from its
    // buffer.
    m_writing = std::exchange(m_toWrite, {});
    m_write->reset();
    if (!WriteFile(m_handle, m_writing.constData(), DWORD(m_writing.size()), nullptr,
                   &m_write->ov)) {
        const DWORD code = GetLastError();
        if (code != ERROR_IO_PENDING) {
            // A write that fails at once drops its bytes.
            m_writing.clear();
            failIo(WriteError, code);
            return;
        }
    }
    m_writePending = true;
}

// A write ended by a purge or by close (ERROR_OPERATION_ABORTED) finishes without an error. A
// completed write reports the count the system gives.
bool SerialPort::completeWrite()
{
    if (!m_writePending)
        return false;
    DWORD count = 0;
    const bool done = GetOverlappedResult(m_handle, &m_write->ov, &count, FALSE);
    const DWORD code = done ? 0 : GetLastError();
    if (!done && code == ERROR_IO_INCOMPLETE)
        return false;
    m_writePending = false;
    m_writing.clear();
    ResetEvent(m_write->ov.hEvent);
    if (!done) {
        if (code != ERROR_OPERATION_ABORTED)
            failIo(WriteError, code);
    } else if (count > 0) {
        emit bytesWritten(count);
    }
    // Receivers of bytesWritten may have closed the port; false then keeps the notifier from
    // starting another write.
    return m_handle != nullptr;
}

// Uses only PURGE_RXCLEAR and PURGE_TXCLEAR, without the abort flags, so the pending character
// wait goes on. m_writing, the write already handed over, is not dropped.
bool SerialPort::clear(Directions directions)
{
    if (!m_handle) {
        setError(NotOpenError, QStringLiteral("The port is not open"));
        return false;
    }
    if (directions & Input) {
        PurgeComm(m_handle, PURGE_RXCLEAR);
        m_received.clear();
    }
    if (directions & Output) {
        m_toWrite.clear();
        PurgeComm(m_handle, PURGE_TXCLEAR);
    }
    return true;
}

qint64 SerialPort::bytesAvailable() const
{
    return m_received.size() + QIODevice::bytesAvailable();
}

// Counts both the write under way and the bytes still waiting to be handed over.
qint64 SerialPort::bytesToWrite() const
{
    return m_writing.size() + m_toWrite.size() + QIODevice::bytesToWrite();
}

// Blocks without the event loop. It takes queued bytes first; otherwise it posts a wait and blocks
// on its event until the deadline, and a negative msecs waits forever. Success is judged by
// m_receivedCount, since readyRead's receivers may read the bytes out at once.
bool SerialPort::waitForReadyRead(int msecs)
{
    if (!m_handle) {
        setError(NotOpenError, QStringLiteral("The port is not open"));
        return false;
    }
    QDeadlineTimer deadline(msecs < 0 ? QDeadlineTimer::Forever : QDeadlineTimer(msecs));
    for (;;) {
        if (takeQueued()) {
            emit readyRead();
            return true;
        }
        // After a read failure there is no wait to block on.
        if (!m_handle || m_error == ResourceError || m_error == ReadError)
            return false;
        startRead();
        if (!m_readPending)
            return false;
        // The remaining time shrinks on each pass, so events that bring no bytes do not stretch
        // the total wait.
        const DWORD wait = msecs < 0 ? INFINITE : DWORD(deadline.remainingTime());
        if (WaitForSingleObject(m_read->ov.hEvent, wait) != WAIT_OBJECT_0) {
            // One more look: a character may have come as the wait ran out.
            if (takeQueued()) {
                emit readyRead();
                return true;
            }
            setError(TimeoutError, QStringLiteral("No bytes arrived in time"));
            return false;
        }
        const quint64 before = m_receivedCount;
        // False means the wait failed or is still incomplete. Bytes taken before a failure still
        // count as success.
        if (!completeRead())
            return m_handle && m_receivedCount != before;
        // completeRead does not post the next wait itself, so it is posted here as the notifier's
        // handler would.
        startRead();
        if (m_receivedCount != before)
            return true;
        // An event that brought no bytes, such as an aborted wait, loops again until the deadline.
        if (deadline.hasExpired()) {
            setError(TimeoutError, QStringLiteral("No bytes arrived in time"));
            return false;
        }
    }
}

// Starts any collected data and waits for that one write only, and returns false when there was
// nothing to write. msecs is used as is, not as a deadline.
bool SerialPort::waitForBytesWritten(int msecs)
{
    if (!m_handle)
        return false;
    startWrite();
    if (!m_writePending)
        return false;
    const DWORD wait = msecs < 0 ? INFINITE : DWORD(msecs);
    if (WaitForSingleObject(m_write->ov.hEvent, wait) != WAIT_OBJECT_0) {
        setError(TimeoutError, QStringLiteral("The bytes were not written in time"));
        return false;
    }
    const bool ok = completeWrite();
    // Starts the bytes written during the wait, which this call does not wait for.
    startWrite();
    return ok;
}

// Serves reads from m_received only; bytes reach it through takeQueued, not here.
qint64 SerialPort::readData(char *data, qint64 maxSize)
{
    const qint64 n = std::min<qint64>(maxSize, m_received.size());
    memcpy(data, m_received.constData(), size_t(n));
    m_received.remove(0, qsizetype(n));
    return n;
}

// Reports every byte as accepted once it is queued. Whether the bytes reach the line shows later
// through bytesWritten or errorOccurred.
qint64 SerialPort::writeData(const char *data, qint64 maxSize)
{
    if (!m_handle)
        return -1;
    m_toWrite.append(data, qsizetype(maxSize));
    startWrite();
    return maxSize;
}

// Each value under the key maps a device name to a port name such as COM3, and only the data of
// string values is kept.
QList<SerialPortInfo> SerialPortInfo::availablePorts()
{
    QList<SerialPortInfo> ports;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_QUERY_VALUE,
                      &key) != ERROR_SUCCESS)
        return ports;
    for (DWORD index = 0;; ++index) {
        wchar_t name[256];
        DWORD nameLength = 256;
        wchar_t value[256];
        // One character less than the buffer is offered, so a terminator always fits: registry
        // strings need not end in one.
        DWORD valueBytes = sizeof value - sizeof(wchar_t);
        DWORD type = 0;
        const LONG result = RegEnumValueW(key, index, name, &nameLength, nullptr, &type,
                                          reinterpret_cast<BYTE *>(value), &valueBytes);
        if (result == ERROR_NO_MORE_ITEMS)
            break;
        // A failed call, including a name or value too long for the buffers, or a value that is
        // not a string, is skipped.
        if (result != ERROR_SUCCESS || type != REG_SZ)
            continue;
        value[valueBytes / sizeof(wchar_t)] = L'\0';
        SerialPortInfo info;
        info.m_portName = QString::fromWCharArray(value);
        ports.append(info);
    }
    RegCloseKey(key);
    return ports;
}
