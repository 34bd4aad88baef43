/*
 * Simulates a radio on the far end of a pseudo-terminal. The caller's event loop reads what the
 * tool writes. parse() cuts that input into tagged frames. Read and write requests go to
 * handleRequest(), which records them, applies the planned fault and line, and puts reply pieces
 * on a timed queue. Other frames are recorded as live frames. The queue, the noise list and the
 * master descriptor are shared under m_lock with a writer thread. pumpLocked() sends whatever is
 * due, first from handleRequest() and then from writerLoop(), which sleeps until the next byte is
 * due. A vanishing point reached by the writer is handed back to the owner thread through a queued
 * call, and COM registration keeps a settings entry pointing at the current device.
 */
#include "simulatedradio.h"

#include "blockplan.h"
#include "radioimage.h"
#include "settingsstore.h"

#include <QMetaObject>
#include <QSettings>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Every frame starts with these four bytes, and parse() throws away anything before them. The
// operation is at offset 4, the first word is in offsets 5 and 6 (low byte first) and the word
// count is at offset 7.
constexpr char Tag[] = "TUNE";
constexpr int HeaderSize = 8;
// A read request is only the header, while a write carries four data bytes per word. parse()
// treats any operation other than these two as a live frame.
constexpr int ReadOperation = 4;
constexpr int WriteOperation = 5;
// Six hundred babble intervals: for the tool, it never ends.
constexpr int BabbleBytes = 600;
// Over eight seconds at line speed: longer than the tool waits for any reply.
constexpr int StormBytes = 100'000;
// A full terminal (nobody reads) is tried again this often.
constexpr qint64 FullRetryNs = 1'000'000;

QString systemError(const char *what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what),
                                        QString::fromLocal8Bit(std::strerror(errno)));
}

QSettings toolSettings()
{
    return SettingsStore::openSettings();
}

// For example, 3 gives "Ports/COM3".
QString portKey(int comPortNumber)
{
    return QStringLiteral("Ports/COM%1").arg(comPortNumber);
}

} // namespace

// The memory starts zero-filled. If openTerminal() fails, the object still exists with isOpen()
// false and errorString() set, and the writer thread only waits because pumpLocked() returns -1
// without a master.
SimulatedRadio::SimulatedRadio(QObject *parent)
    : QObject(parent)
    , m_memory(MemorySize, '\0')
{
    m_clock.start();
    openTerminal();
    m_writer = std::thread([this] { writerLoop(); });
}

// The stop flag is set under the lock so the writer cannot miss it between its check and its wait.
// Joining comes before the terminal is closed and the members are destroyed.
SimulatedRadio::~SimulatedRadio()
{
    {
        const std::lock_guard lock(m_lock);
        m_stopWriter = true;
    }
    m_wake.notify_all();
    m_writer.join();
    unregisterComPort();
    closeTerminal();
}

bool SimulatedRadio::isOpen() const
{
    const std::lock_guard lock(m_lock);
    return m_masterFd >= 0;
}

QString SimulatedRadio::devicePath() const
{
    return m_devicePath;
}

QString SimulatedRadio::errorString() const
{
    return m_errorString;
}

// The previous entry is withdrawn first, so moving to another number leaves no entry behind.
// m_registeredPath is set even when sync fails, and the return value reports only the settings
// status.
bool SimulatedRadio::registerAsComPort(int comPortNumber)
{
    withdrawComPort();
    m_comPortNumber = comPortNumber;
    QSettings settings = toolSettings();
    settings.setValue(portKey(comPortNumber), m_devicePath);
    settings.sync();
    m_registeredPath = m_devicePath;
    return settings.status() == QSettings::NoError;
}

// With the number reset to 0, a later reappear() no longer registers anything.
void SimulatedRadio::unregisterComPort()
{
    withdrawComPort();
    m_comPortNumber = 0;
}

// This does nothing when the radio was never registered or has already withdrawn; clearing
// m_registeredPath makes a second call a no-op. It leaves m_comPortNumber alone so callers can
// keep it.
void SimulatedRadio::withdrawComPort()
{
    if (m_comPortNumber <= 0 || m_registeredPath.isEmpty())
        return;
    QSettings settings = toolSettings();
    // Another radio may have taken the COM number meanwhile; its entry stays.
    if (settings.value(portKey(m_comPortNumber)).toString() == m_registeredPath) {
        settings.remove(portKey(m_comPortNumber));
        settings.sync();
    }
    m_registeredPath.clear();
}

void SimulatedRadio::setReplyTimeoutMs(int ms)
{
    // Clamped so that no pause becomes zero: 0 or a negative value becomes 1 ms.
    m_replyTimeoutMs = std::max(1, ms);
}

qint64 SimulatedRadio::pauseNs(int perMille) const
{
    // Milliseconds times per-mille times 1000 gives nanoseconds. With the default 1000 ms and
    // LatePerMille 1300, this is 1000*1300*1000 = 1.3e9 ns, or 1.3 s. The cast to qint64 comes
    // before the multiplication so it cannot overflow an int.
    return qint64(m_replyTimeoutMs) * perMille * 1000;
}

int SimulatedRadio::registeredComPort() const
{
    return m_comPortNumber;
}

QByteArray &SimulatedRadio::memory()
{
    return m_memory;
}

const QByteArray &SimulatedRadio::memory() const
{
    return m_memory;
}

qint32 SimulatedRadio::memoryWord(int w) const
{
    return RadioImage::WordFromBytes(m_memory, 4 * w);
}

// Out-of-range words are ignored silently; with 2048 bytes, word 511 is the last one accepted
// (4*511+4 = 2048). This uses RadioImage's byte order, as memoryWord() and storeWrite() do.
void SimulatedRadio::setMemoryWord(int w, qint32 value)
{
    if (w < 0 || 4 * w + 4 > m_memory.size())
        return;
    const RadioImage::WordBytes bytes = RadioImage::WordToBytes(value);
    for (int i = 0; i < 4; ++i)
        m_memory[4 * w + i] = static_cast<char>(bytes[static_cast<std::size_t>(i)]);
}

void SimulatedRadio::setPaced(bool paced)
{
    m_paced = paced;
}

bool SimulatedRadio::isPaced() const
{
    return m_paced;
}

void SimulatedRadio::setAnswerDelayUs(qint64 us)
{
    // A negative delay becomes 0. The delay is kept in nanoseconds, and answerDelayUs() divides it
    // back.
    m_answerDelayNs = std::max<qint64>(0, us) * 1000;
}

void SimulatedRadio::setOtherMemory(const QByteArray &memory)
{
    m_otherMemory = memory;
}

void SimulatedRadio::setFaultPlan(FaultPlan plan)
{
    m_faultPlan = std::move(plan);
}

namespace {
// The value of all whose name (nameOf) is name, ignoring case; the first of all otherwise.
template<typename T, std::size_t N, typename NameOf>
T byName(const T (&all)[N], NameOf nameOf, const QString &name, bool *ok)
{
    for (const T value : all) {
        if (nameOf(value).compare(name, Qt::CaseInsensitive) == 0) {
            if (ok)
                *ok = true;
            return value;
        }
    }
    if (ok)
        *ok = false;
    // Unknown names fall back to the first entry, which is Fault::None for faults and Line::Clean
    // for lines, with *ok set false.
    return all[0];
}
} // namespace

// A Fault missing from this list can never be found by name. The lookup ignores case, so "LATE"
// gives Fault::Late.
SimulatedRadio::Fault SimulatedRadio::faultFromName(const QString &name, bool *ok)
{
    static const Fault all[]
        = {Fault::None,     Fault::Silent,   Fault::Refuse,   Fault::JunkBeforeAck,
           Fault::Split,    Fault::CutShort, Fault::Trailing, Fault::Vanish,
           Fault::Babble,   Fault::Late,     Fault::VeryLate, Fault::Duplicate,
           Fault::AckStorm, Fault::Stale,    Fault::Unasked,  Fault::Replaced};
    return byName(all, &SimulatedRadio::faultName, name, ok);
}

// These strings are what faultFromName() accepts, so a new Fault needs both a case here and an
// entry in faultFromName()'s list.
QString SimulatedRadio::faultName(Fault fault)
{
    switch (fault) {
    case Fault::None:
        return QStringLiteral("none");
    case Fault::Silent:
        return QStringLiteral("silent");
    case Fault::Refuse:
        return QStringLiteral("refuse");
    case Fault::JunkBeforeAck:
        return QStringLiteral("junk");
    case Fault::Split:
        return QStringLiteral("split");
    case Fault::CutShort:
        return QStringLiteral("cutshort");
    case Fault::Trailing:
        return QStringLiteral("trailing");
    case Fault::Vanish:
        return QStringLiteral("vanish");
    case Fault::Babble:
        return QStringLiteral("babble");
    case Fault::Late:
        return QStringLiteral("late");
    case Fault::VeryLate:
        return QStringLiteral("verylate");
    case Fault::Duplicate:
        return QStringLiteral("duplicate");
    case Fault::AckStorm:
        return QStringLiteral("ackstorm");
    case Fault::Stale:
        return QStringLiteral("stale");
    case Fault::Unasked:
        return QStringLiteral("unasked");
    case Fault::Replaced:
        return QStringLiteral("replaced");
    }
    return {};
}

SimulatedRadio::Line SimulatedRadio::lineFromName(const QString &name, bool *ok)
{
    static const Line all[]
        = {Line::Clean, Line::Echo, Line::Trailer, Line::LateNoise, Line::Junk, Line::JunkWithAck};
    return byName(all, &SimulatedRadio::lineName, name, ok);
}

QString SimulatedRadio::lineName(Line line)
{
    switch (line) {
    case Line::Clean:
        return QStringLiteral("clean");
    case Line::Echo:
        return QStringLiteral("echo");
    case Line::Trailer:
        return QStringLiteral("trailer");
    case Line::LateNoise:
        return QStringLiteral("late-noise");
    case Line::Junk:
        return QStringLiteral("junk");
    case Line::JunkWithAck:
        return QStringLiteral("junk-with-ack");
    }
    return {};
}

// Only the Fault::None branch of handleRequest() dresses its reply. Echo and LateNoise are played
// there instead, so they return the reply unchanged here. JunkWithAck puts the low byte of the
// request index third: index 300 gives 44.
QByteArray SimulatedRadio::dressed(const QByteArray &reply, int requestIndex) const
{
    switch (m_line) {
    case Line::Trailer:
        return reply + '\r';
    case Line::Junk:
        return QByteArray("\xFF\x00", 2) + reply;
    case Line::JunkWithAck:
        return QByteArray("\xFF\x06", 2) + char(requestIndex & 0xFF) + reply;
    case Line::Clean:
    case Line::Echo:
    case Line::LateNoise:
        break;
    }
    return reply;
}

const QByteArray &SimulatedRadio::receivedBytes() const
{
    return m_received;
}

const QList<SimulatedRadio::Request> &SimulatedRadio::requests() const
{
    return m_requests;
}

const QList<SimulatedRadio::LiveFrame> &SimulatedRadio::liveFrames() const
{
    return m_liveFrames;
}

// The fields the writer thread touches are cleared under the lock, and the rest only in the
// caller's thread. The queue, the memory and the stray-late flag are kept.
void SimulatedRadio::clearRecords()
{
    m_received.clear();
    {
        const std::lock_guard lock(m_lock);
        m_sent = 0;
        m_sentBytes.clear();
        m_noise.clear();
        m_behindNs = 0;
    }
    m_requests.clear();
    m_liveFrames.clear();
    m_stale.clear();
}

// Does nothing when already closed. The COM number survives so reappear() can register the new
// device under it. vanished() is emitted after the close, and it also fires a pending
// comeBackReplaced() connection.
void SimulatedRadio::vanish()
{
    if (!isOpen())
        return;
    // A COM number that names a device which no longer exists would send the tool elsewhere.
    const int com = m_comPortNumber;
    withdrawComPort();
    m_comPortNumber = com;
    closeTerminal();
    emit vanished();
}

// Returns true without emitting anything if the radio is already open. When it opens, the terminal
// is new, so its device path can differ from the last one unless sameDevice finds the old number.
bool SimulatedRadio::reappear(bool sameDevice)
{
    if (isOpen())
        return true;
    if (!openTerminal())
        return false;
    if (sameDevice) {
        // Pseudo-terminal numbers are handed out lowest first: holding the ones that come up
        // leads to the old number if it is free at all.
        struct Spare
        {
            int master, slave;
            QSocketNotifier *notifier;
        };
        QList<Spare> spares;
        // The search stops as soon as the newest terminal has the old path, or after eight more
        // openings.
        for (int i = 0; i < 8 && m_devicePath != m_lastDevicePath; ++i) {
            {
                const std::lock_guard lock(m_lock);
                // The current terminal is set aside under the lock because the writer thread reads
                // m_masterFd.
                spares.append({m_masterFd, m_heldSlaveFd, m_notifier});
                m_masterFd = -1;
            }
            m_notifier = nullptr;
            m_heldSlaveFd = -1;
            if (!openTerminal()) {
                // Keep the last one that opened.
                const Spare last = spares.takeLast();
                const std::lock_guard lock(m_lock);
                m_masterFd = last.master;
                m_heldSlaveFd = last.slave;
                m_notifier = last.notifier;
                break;
            }
        }
        // Spares are released only after the search so their numbers cannot come back during it.
        // Their notifiers are deleted later because this may run inside a slot.
        for (const Spare &spare : std::as_const(spares)) {
            spare.notifier->setEnabled(false);
            spare.notifier->deleteLater();
            ::close(spare.master);
            ::close(spare.slave);
        }
    }
    // Registers again only if vanish() kept a number.
    if (m_comPortNumber > 0)
        registerAsComPort(m_comPortNumber);
    emit reappeared(m_devicePath);
    return true;
}

// On failure nothing is stored: the descriptor fields keep their old values and only m_errorString
// changes.
bool SimulatedRadio::openTerminal()
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0) {
        m_errorString = systemError("posix_openpt");
        return false;
    }
    const char *name = nullptr;
    // ptsname() is called only after grantpt() and unlockpt() both succeed.
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0 || !(name = ::ptsname(master))) {
        m_errorString = systemError("pseudo-terminal set-up");
        ::close(master);
        return false;
    }
    const QString path = QString::fromLocal8Bit(name);

    // Holding the slave end open ourselves keeps the master from seeing a hang-up whenever the
    // tool closes its port between transfers.
    const int slave = ::open(name, O_RDWR | O_NOCTTY);
    if (slave < 0) {
        m_errorString = systemError("open slave");
        ::close(master);
        return false;
    }
    // Raw from the start: an echoing line discipline would hand our replies back to us.
    termios tio{};
    // If tcgetattr() fails, the slave keeps its default settings and no error is reported.
    if (::tcgetattr(slave, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::cfsetispeed(&tio, B115200);
        ::cfsetospeed(&tio, B115200);
        tio.c_cflag |= CLOCAL | CREAD;
        ::tcsetattr(slave, TCSANOW, &tio);
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave, F_SETFD, FD_CLOEXEC);

    {
        // The master is published under the lock because pumpLocked() checks and writes to it from
        // the writer thread.
        const std::lock_guard lock(m_lock);
        m_masterFd = master;
    }
    m_heldSlaveFd = slave;
    m_devicePath = path;
    m_errorString.clear();
    m_notifier = new QSocketNotifier(master, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SimulatedRadio::onMasterReadable);
    return true;
}

// The queue and the noise are dropped so that a reappeared terminal never gets old replies.
// Resetting m_vanishDue lets pumping resume after reappear(). The last path is remembered for
// reappear(true), and a second call finds nothing to close.
void SimulatedRadio::closeTerminal()
{
    int master = -1;
    {
        // What was still to go out goes with the line.
        const std::lock_guard lock(m_lock);
        m_queue.clear();
        m_queueEndNs = 0;
        m_vanishDue = false;
        master = m_masterFd;
        m_masterFd = -1;
    }
    m_pending.clear();
    if (m_notifier) {
        // This may run inside the notifier's own signal (a slot of requestReceived).
        m_notifier->setEnabled(false);
        m_notifier->deleteLater();
        m_notifier = nullptr;
    }
    if (master >= 0)
        ::close(master);
    if (m_heldSlaveFd >= 0)
        ::close(m_heldSlaveFd);
    m_heldSlaveFd = -1;
    if (!m_devicePath.isEmpty())
        m_lastDevicePath = m_devicePath;
    m_devicePath.clear();
}

// Drains everything readable before parsing. m_received keeps every byte until clearRecords(),
// while m_pending holds only what parse() has not consumed.
void SimulatedRadio::onMasterReadable()
{
    char buffer[4096];
    while (m_masterFd >= 0) {
        const ssize_t n = ::read(m_masterFd, buffer, sizeof buffer);
        if (n > 0) {
            m_received.append(buffer, n);
            m_pending.append(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        // End of file or a hard error: stay deaf rather than be woken in a loop.
        if (m_notifier)
            m_notifier->setEnabled(false);
        break;
    }
    parse();
}

// Example: with pending "xxTU" and no whole tag, the last three bytes "xTU" are kept. The next
// arrival "NE..." then makes "xTUNE", where the tag is found at offset 1.
void SimulatedRadio::parse()
{
    const QByteArray tag(Tag);
    // Checked on every pass because a slot of requestReceived may have closed the terminal.
    while (m_masterFd >= 0) {
        const qsizetype at = m_pending.indexOf(tag);
        if (at < 0) {
            // Keep a possible beginning of the tag for the next arrival.
            if (m_pending.size() > tag.size() - 1)
                m_pending.remove(0, m_pending.size() - (tag.size() - 1));
            return;
        }
        m_pending.remove(0, at);
        if (m_pending.size() < HeaderSize)
            return;
        const int operation = static_cast<quint8>(m_pending.at(4));
        const int count = static_cast<quint8>(m_pending.at(7));
        // A write of 3 words is 8 + 12 = 20 bytes, and a read is 8 bytes whatever its count. Live
        // frames are measured like writes.
        const int length = operation == ReadOperation ? HeaderSize : HeaderSize + 4 * count;
        if (m_pending.size() < length)
            return;
        const QByteArray frame = m_pending.left(length);
        m_pending.remove(0, length);
        if (operation == ReadOperation || operation == WriteOperation)
            handleRequest(frame);
        else
            handleLiveFrame(frame);
    }
}

void SimulatedRadio::handleRequest(const QByteArray &frame)
{
    Request request;
    request.operation = static_cast<quint8>(frame.at(4));
    // The address is little-endian: bytes 0x10 and 0x01 give 16 + 256 = 272.
    request.firstWord = static_cast<quint8>(frame.at(5)) + 256 * static_cast<quint8>(frame.at(6));
    request.count = static_cast<quint8>(frame.at(7));
    request.data = frame.mid(HeaderSize);
    request.frame = frame;
    // The index is the request's position in requests(), and it is also what the fault plan and
    // requestReceived get.
    const int index = static_cast<int>(m_requests.size());
    m_requests.append(request);

    // Held until pumpLocked() has run, because the queue and m_queueEndNs are shared with the
    // writer.
    std::unique_lock lock(m_lock);
    // Talk that stops at a request stops when the radio has heard it: at line speed, only after
    // the request's last byte.
    const qint64 heardNs = m_clock.nsecsElapsed() + (m_paced ? frame.size() * nsPerByte() : 0);
    bool cut = false;
    // Babble and AckStorm items keep only what was due by heardNs, rounded up. Paced at 86806 ns a
    // byte from start 0, heardNs of 1,000,000 keeps ceil(11.52) = 12 bytes, and never fewer than
    // were already sent.
    for (Outgoing &item : m_queue) {
        if (!item.dropOnRequest)
            continue;
        qsizetype keep = 0;
        if (item.startNs < heardNs) {
            keep = item.bytes.size();
            if (item.nsPerByte > 0)
                keep = std::min(keep,
                                (heardNs - item.startNs + item.nsPerByte - 1) / item.nsPerByte);
        }
        keep = std::max(keep, item.sent);
        if (keep < item.bytes.size()) {
            item.bytes.truncate(keep);
            cut = true;
        }
    }
    // Truncation shortened the queue, so its end is computed again. Empty vanishing markers stay
    // in the queue.
    if (cut) {
        m_queue.removeIf(
            [](const Outgoing &item) { return item.bytes.isEmpty() && !item.vanishAfter; });
        m_queueEndNs = 0;
        for (const Outgoing &item : std::as_const(m_queue))
            m_queueEndNs
                = std::max(m_queueEndNs, item.startNs + item.nsPerByte * item.bytes.size());
    }

    const Fault fault = m_faultPlan ? m_faultPlan(index) : Fault::None;
    const bool isRead = request.operation == ReadOperation;

    // All other faults store a write now, before any reply. Stale stores it only when the held
    // request is released.
    if (!isRead && fault != Fault::Silent && fault != Fault::Refuse && fault != Fault::Vanish
        && fault != Fault::AckStorm && fault != Fault::Stale && fault != Fault::Replaced) {
        storeWrite(request);
    }

    QByteArray reply = isRead ? readReply(request.firstWord, request.count)
                              : QByteArray(1, static_cast<char>(Ack));
    const qint64 now = m_clock.nsecsElapsed();
    // Now, plus the request's wire time when paced, plus the answer delay; schedule() then moves
    // the start behind anything already queued.
    qint64 start = now + (m_paced ? frame.size() * nsPerByte() : 0) + m_answerDelayNs;
    const qint64 pause = pauseNs(SplitPausePerMille);
    // A released Stale reply goes first, and this reply waits StrayGapNs after its end.
    const qint64 staleEnd = releaseStale(request, now);
    if (staleEnd >= 0)
        start = std::max(start, staleEnd + StrayGapNs);

    if (m_line == Line::Echo) {
        // The cable hands every byte back as it goes out; the radio hears the request when the
        // echo ends.
        schedule(now, frame);
    }
    switch (fault) {
    case Fault::None:
        schedule(start, dressed(reply, index));
        if (m_line == Line::LateNoise)
            m_noise.append({m_queueEndNs + LateNoiseNs, QByteArray("\xFE\x00\xFF", 3)});
        break;
    case Fault::Silent:
        break;
    case Fault::Refuse:
        reply[0] = static_cast<char>(Nak);
        schedule(start, reply);
        break;
    case Fault::JunkBeforeAck:
        schedule(start, QByteArray("\xFF\x00", 2) + reply);
        break;
    // A read of 2 words is 9 bytes: a = 3 and b = 6 give three 3-byte pieces. The second and third
    // each start one pause after the previous piece ends.
    case Fault::Split:
        if (reply.size() < 3) {
            schedule(start, reply);
        } else {
            const qsizetype a = reply.size() / 3;
            const qsizetype b = 2 * reply.size() / 3;
            schedule(start, reply.left(a));
            schedule(m_queueEndNs + pause, reply.mid(a, b - a));
            schedule(m_queueEndNs + pause, reply.mid(b));
        }
        break;
    case Fault::CutShort:
        // A read of 2 words (9 bytes) sends 1 + 4 = 5 bytes: the Ack and half the data. A write
        // gets nothing.
        if (isRead)
            schedule(start, reply.left(1 + (reply.size() - 1) / 2));
        break;
    case Fault::Trailing: {
        QByteArray trailing(TrailingBytes, '\0');
        for (int i = 0; i < TrailingBytes; ++i)
            trailing[i] = static_cast<char>(i % 2 ? 0x5A : 0xA5);
        schedule(start, reply + trailing);
        break;
    }
    case Fault::Vanish:
    case Fault::Replaced:
        if (isRead)
            schedule(start, reply.left(std::max<qsizetype>(1, reply.size() / 2)));
        schedule(std::max(start, m_queueEndNs) + pauseNs(VanishDelayPerMille), {}, true);
        // A single-shot connection, so only the next vanishing brings the other radio back.
        if (fault == Fault::Replaced) {
            connect(this, &SimulatedRadio::vanished, this, &SimulatedRadio::comeBackReplaced,
                    Qt::SingleShotConnection);
        }
        break;
    case Fault::Stale:
        // Nothing is scheduled; the request waits in m_stale with the time it was received, for
        // releaseStale().
        m_stale.append({request, now});
        break;
    case Fault::Unasked: {
        schedule(start, reply);
        QByteArray stray(1, static_cast<char>(Ack));
        if (isRead) {
            // The tool's next block: it follows this one, past the gaps of the image.
            const int c = request.firstWord + request.count;
            stray = readReply(request.firstWord, BlockPlan::nextBlockCount(c, request.count));
        }
        schedule(m_queueEndNs + StrayLeadNs, stray);
        // The stray just appended is marked so that a late start sets m_strayCameLate.
        m_queue.last().timed = true;
        break;
    }
    case Fault::Babble: {
        // With a 1000 ms time-out the interval is 100 ms, so 600 bytes last 60 s unless the next
        // request truncates them.
        const qint64 interval = pauseNs(BabblePerMille);
        for (int i = 0; i < BabbleBytes; ++i)
            schedule(start + i * interval, QByteArray(1, '\xFF'), false, true);
        break;
    }
    case Fault::Late:
        // Like a busy radio, it answers in order: later requests queue up behind this reply.
        // Counted from when the radio has heard the request, as the tool's time-out is.
        schedule(heardNs + pauseNs(LatePerMille), reply);
        break;
    case Fault::VeryLate:
        schedule(heardNs + pauseNs(VeryLatePerMille), reply);
        break;
    case Fault::Duplicate:
        schedule(start, reply + reply);
        break;
    case Fault::AckStorm: {
        // At line speed even when unpaced: an endless stream cannot go out all at once.
        const qint64 byteNs = (1'000'000'000LL * BitsPerByte + BaudRate / 2) / BaudRate;
        schedule(start, QByteArray(StormBytes, static_cast<char>(Ack)), false, true, byteNs);
        break;
    }
    }
    // What is due at once goes out at once, from here: waking the writer would add its
    // scheduling delay to every answer.
    pumpLocked(m_clock.nsecsElapsed());
    lock.unlock();
    wakeWriter();
    // Emitted after unlocking: std::mutex is not recursive, and slots may call sentBytes() or
    // other locking getters.
    emit requestReceived(index);
}

void SimulatedRadio::storeWrite(const Request &request)
{
    for (int i = 0; i < request.count; ++i)
        setMemoryWord(request.firstWord + i, RadioImage::WordFromBytes(request.data, 4 * i));
}

// A held request is released only if its reply has the same length, its first word differs and
// StaleAfterPerMille has passed; at most one is released per call. Example: a 4-word read held at
// t = 0 with a 1000 ms time-out is released by a 4-word read at word 100 arriving at 1.2 s, but
// not by a 2-word read.
qint64 SimulatedRadio::releaseStale(const Request &request, qint64 now)
{
    const auto replyLength
        = [](const Request &r) { return r.operation == ReadOperation ? 1 + 4 * r.count : 1; };
    for (qsizetype i = 0; i < m_stale.size(); ++i) {
        const Held &held = m_stale.at(i);
        if (replyLength(held.request) != replyLength(request)
            || held.request.firstWord == request.firstWord
            || now - held.receivedNs < pauseNs(StaleAfterPerMille)) {
            continue;
        }
        const Request late = held.request;
        m_stale.removeAt(i);
        QByteArray reply(1, static_cast<char>(Ack));
        if (late.operation == ReadOperation)
            reply = readReply(late.firstWord, late.count);
        else
            storeWrite(late);
        // The stray starts StrayLeadNs after the new request's wire time.
        const qint64 wire = m_paced ? request.frame.size() * nsPerByte() : 0;
        schedule(now + wire + StrayLeadNs, reply);
        return m_queueEndNs;
    }
    return -1;
}

void SimulatedRadio::comeBackReplaced()
{
    // With the default time-out, 1000 * 1000 * 1000 ns is 1e9 ns, which becomes 1000 ms. If the
    // radio was opened again meanwhile, nothing happens.
    QTimer::singleShot(pauseNs(ReturnPerMille) / 1'000'000, this, [this] {
        if (isOpen())
            return;
        // Other memory of any size but MemorySize is ignored in favour of the inverted present
        // memory.
        if (m_otherMemory.size() == MemorySize) {
            m_memory = m_otherMemory;
        } else {
            for (char &byte : m_memory)
                byte = static_cast<char>(~byte);
        }
        reappear(true);
    });
}

void SimulatedRadio::handleLiveFrame(const QByteArray &frame)
{
    LiveFrame live;
    live.command = static_cast<quint8>(frame.at(4));
    live.wordAddress = static_cast<quint8>(frame.at(5)) + 256 * static_cast<quint8>(frame.at(6));
    const int count = static_cast<quint8>(frame.at(7));
    for (int i = 0; i < count; ++i)
        live.words.append(RadioImage::WordFromBytes(frame, HeaderSize + 4 * i));
    // The high nibble counts only when the low nibble is 2: 0x32 gives 3 seconds, while 0xB2 (11)
    // stays 0.
    const int seconds = live.command >> 4;
    if ((live.command & 0x0F) == 2 && seconds >= 1 && seconds <= 10)
        live.transmitSeconds = seconds;
    live.frame = frame;
    const int index = static_cast<int>(m_liveFrames.size());
    m_liveFrames.append(live);
    emit liveFrameReceived(index);
}

// Bytes past the memory read as zero: word 511 with count 2 covers bytes 2044 to 2051, and the
// last four are 0.
QByteArray SimulatedRadio::readReply(int firstWord, int count) const
{
    QByteArray reply(1, static_cast<char>(Ack));
    for (int i = 0; i < 4 * count; ++i) {
        const int index = 4 * firstWord + i;
        reply.append(index < m_memory.size() ? m_memory.at(index) : '\0');
    }
    return reply;
}

qint64 SimulatedRadio::nsPerByte() const
{
    // (1e10 + 57600) / 115200 rounds to 86806 ns per byte; unpaced, it is 0, which means all at
    // once.
    return m_paced ? (1'000'000'000LL * BitsPerByte + BaudRate / 2) / BaudRate : 0;
}

// Items go out strictly one after another: none starts before the previous one's end. Callers hold
// m_lock. An empty item ends where it starts.
void SimulatedRadio::schedule(qint64 startNs, const QByteArray &bytes, bool vanishAfter,
                              bool dropOnRequest, qint64 pacing)
{
    Outgoing item;
    item.startNs = std::max(startNs, m_queueEndNs);
    item.nsPerByte = pacing >= 0 ? pacing : nsPerByte();
    item.bytes = bytes;
    item.vanishAfter = vanishAfter;
    item.dropOnRequest = dropOnRequest;
    m_queueEndNs = item.startNs + item.nsPerByte * bytes.size();
    m_queue.append(item);
}

// Noise goes out first whatever the queue holds. m_behindNs records the worst lateness of any
// noise or queued byte.
qint64 SimulatedRadio::pumpLocked(qint64 now)
{
    if (m_masterFd < 0 || m_vanishDue)
        return -1;
    // Noise on the line waits for nobody: it lands between, or inside, whatever is going out.
    while (!m_noise.isEmpty() && m_noise.first().first <= now) {
        m_behindNs = std::max(m_behindNs, now - m_noise.first().first);
        const QByteArray bytes = m_noise.takeFirst().second;
        const ssize_t n = ::write(m_masterFd, bytes.constData(), size_t(bytes.size()));
        if (n > 0) {
            m_sentBytes.append(bytes.constData(), n);
            m_sent += n;
        }
    }
    while (!m_queue.isEmpty()) {
        Outgoing &item = m_queue.first();
        // Items keep their order, so everything behind a head that is not yet due waits as well.
        if (now < item.startNs)
            break;
        if (item.timed && item.sent == 0 && now - item.startNs > StraySlackNs)
            m_strayCameLate = true;
        if (item.sent < item.bytes.size())
            m_behindNs = std::max(m_behindNs, now - (item.startNs + item.sent * item.nsPerByte));
        qsizetype due = item.bytes.size();
        if (item.nsPerByte > 0)
            due = std::min<qsizetype>(due, (now - item.startNs) / item.nsPerByte);
        while (item.sent < due) {
            const ssize_t n
                = ::write(m_masterFd, item.bytes.constData() + item.sent, size_t(due - item.sent));
            if (n > 0) {
                m_sentBytes.append(item.bytes.constData() + item.sent, n);
                item.sent += n;
                m_sent += n;
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                // The terminal is broken; what is queued can never go out.
                m_queue.clear();
                m_noise.clear();
                return -1;
            } else {
                // The terminal's buffer is full (nobody reads): try again a little later.
                return now + FullRetryNs;
            }
        }
        // A partly sent item stops the pass; its next byte sets the next wake-up.
        if (item.sent < item.bytes.size())
            break;
        const bool vanishNow = item.vanishAfter;
        m_queue.removeFirst();
        if (vanishNow) {
            // The cable is pulled in the caller's thread, where the terminal and its notifier
            // live; nothing more goes out meanwhile.
            m_vanishDue = true;
            QMetaObject::invokeMethod(this, &SimulatedRadio::vanish, Qt::QueuedConnection);
            return -1;
        }
    }
    // The next wake-up is the head's next byte or the first noise, whichever comes sooner; -1
    // means nothing is pending.
    qint64 due = m_queue.isEmpty() ? -1 : nextDueNs();
    if (!m_noise.isEmpty())
        due = due < 0 ? m_noise.first().first : std::min(due, m_noise.first().first);
    return due;
}

void SimulatedRadio::wakeWriter()
{
    m_wake.notify_all();
}

// The lock is held while pumping and released while waiting. With -1 it waits for a notify; a due
// time already passed loops at once, and a spurious wake-up only pumps again.
void SimulatedRadio::writerLoop()
{
    std::unique_lock lock(m_lock);
    while (!m_stopWriter) {
        const qint64 now = m_clock.nsecsElapsed();
        const qint64 due = pumpLocked(now);
        if (due < 0)
            m_wake.wait(lock);
        else if (due > now)
            m_wake.wait_for(lock, std::chrono::nanoseconds(due - now));
    }
}

// Unpaced items and empty vanishing markers are due at their start. Otherwise the next byte is due
// when it would finish: with 3 sent, at start + 4 * 86806.
qint64 SimulatedRadio::nextDueNs() const
{
    const Outgoing &item = m_queue.first();
    if (item.nsPerByte <= 0 || item.bytes.isEmpty())
        return item.startNs;
    return item.startNs + (item.sent + 1) * item.nsPerByte;
}

