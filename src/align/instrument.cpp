/*
 * Carries the SCPI line protocol for every transport: it parses address text into a transport with
 * host and port or device and baud, builds the matching subclass, and runs one query at a time
 * over the device a subclass attaches. query() drops stale input, sets m_waiting and arms the
 * single-shot timer. onReadyRead() gathers bytes up to the first newline, turns that line into a
 * Reading, and finishQuery() stops the timer, clears the buffer and emits replied(). A time-out or
 * a lost connection ends a waiting query through finishQuery() as well, each with its own Fault.
 */
#include "instrument.h"

#include "portopen.h"
#include "serialinstrument.h"
#include "tcpinstrument.h"

#include <QIODevice>
#include <QRegularExpression>
#include <QTimer>

#include <cmath>

namespace {

// SCPI reports a missing reading as 9.91E37 ("not a number") or 9.9E37 (overflow).
constexpr double ScpiNotANumber = 9.9e37;

} // namespace

Instrument::Instrument(QObject *parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    // The timer times one query's reply; query() restarts it and finishQuery() stops it.
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &Instrument::onTimeout);
}

Instrument::~Instrument() = default;

std::optional<Instrument::Address> Instrument::parseAddress(const QString &text, QString *error)
{
    // error may be null, so the reason is written only when the caller asked for it.
    auto fail = [error](const QString &why) -> std::optional<Address> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    Address a;
    if (text.startsWith(QLatin1String("tcp:"), Qt::CaseInsensitive)) {
        const QString rest = text.mid(4);
        const qsizetype colon = rest.lastIndexOf(QLatin1Char(':'));
        bool ok = false;
        // With no colon, or a colon first (an empty host), ok stays false and the address fails.
        const int port = colon > 0 ? rest.mid(colon + 1).toInt(&ok) : 0;
        if (!ok || port < 1 || port > 65535)
            return fail(tr("\"%1\": give the instrument as tcp:HOST:PORT, for example "
                           "tcp:192.168.1.20:5025.")
                            .arg(text));
        a.transport = Address::Transport::Tcp;
        a.host = rest.left(colon);
        // An IPv6 address is written in brackets so that its colons are not taken for the port's.
        if (a.host.startsWith(QLatin1Char('[')) && a.host.endsWith(QLatin1Char(']')))
            a.host = a.host.mid(1, a.host.size() - 2);
        a.port = port;
        return a;
    }
    // The form VISA gives a raw SCPI socket: TCPIP0::HOST::PORT::SOCKET.
    static const QRegularExpression visaSocket(
        QStringLiteral("^TCPIP\\d*::([^:]+)::(\\d+)::SOCKET$"),
        QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = visaSocket.match(text); m.hasMatch()) {
        bool ok = false;
        const int port = m.captured(2).toInt(&ok);
        if (!ok || port < 1 || port > 65535)
            return fail(tr("\"%1\": the port must be a number from 1 to 65535.").arg(text));
        a.transport = Address::Transport::Tcp;
        a.host = m.captured(1);
        a.port = port;
        return a;
    }
    if (text.startsWith(QLatin1String("serial:"), Qt::CaseInsensitive)) {
        QString rest = text.mid(7);
        a.transport = Address::Transport::Serial;
        const qsizetype colon = rest.lastIndexOf(QLatin1Char(':'));
        // The baud is optional; without it the Address default of 9600 stays. "serial:COM3:9600"
        // leaves rest "COM3" and baud 9600.
        if (colon > 0) {
            bool ok = false;
            const int baud = rest.mid(colon + 1).toInt(&ok);
            if (!ok || baud < 50 || baud > 4000000)
                return fail(tr("\"%1\": the speed after the port must be a baud rate, for example "
                               "serial:COM3:9600.")
                                .arg(text));
            a.baud = baud;
            rest = rest.left(colon);
        }
        static const QRegularExpression comName(QStringLiteral("^COM(\\d{1,2})$"),
                                                QRegularExpression::CaseInsensitiveOption);
        // "COM3" becomes portDeviceName(3); any other text, including COM with three digits, is
        // used as the device name unchanged.
        if (const QRegularExpressionMatch m = comName.match(rest); m.hasMatch())
            a.device = portDeviceName(m.captured(1).toInt());
        else
            a.device = rest;
        // Fails for "serial:" with nothing after it, or a COM number portDeviceName gives no
        // device for.
        if (a.device.isEmpty())
            return fail(tr("\"%1\": no device is known for this port.").arg(text));
        return a;
    }
    return fail(tr("\"%1\" is not an instrument address: use tcp:HOST:PORT, "
                   "TCPIP0::HOST::PORT::SOCKET or serial:COMn[:BAUD].")
                    .arg(text));
}

std::unique_ptr<Instrument> Instrument::create(const Address &address)
{
    if (address.transport == Address::Transport::Tcp)
        return std::make_unique<TcpInstrument>(address.host, address.port);
    return std::make_unique<SerialInstrument>(address.device, address.baud);
}

std::optional<double> Instrument::numberIn(const QByteArray &line)
{
    // One number with optional sign, fraction and exponent, then at most one unit of one to eight
    // letters or "%", spaces around; "+4.98000E+00" gives 4.98 and "5.0 W" gives 5, while "4.98,5"
    // or "5 W extra" give none.
    static const QRegularExpression number(QStringLiteral(
        "^\\s*([+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)(?:\\s*[A-Za-z%]{1,8})?\\s*$"));
    const QRegularExpressionMatch m = number.match(QString::fromLatin1(line));
    if (!m.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = m.captured(1).toDouble(&ok);
    // A text that does not convert, or converts to infinity, is no number.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> Instrument::parseNumber(const QByteArray &line)
{
    const std::optional<double> value = numberIn(line);
    // 9.91E37 passes numberIn() but fails here, as its size is at least 9.9e37; onReadyRead() uses
    // that difference to tell NoValidReading from NotANumber.
    if (!value || std::abs(*value) >= ScpiNotANumber)
        return std::nullopt;
    return value;
}

QString Instrument::faultText(Fault fault)
{
    switch (fault) {
    case Fault::None:
        return {};
    case Fault::CannotOpen:
        return tr("The instrument cannot be reached.");
    case Fault::NoReply:
        return tr("The instrument did not reply.");
    case Fault::NotANumber:
        return tr("The instrument's reply is not a reading.");
    case Fault::ConnectionLost:
        return tr("The connection to the instrument was lost.");
    case Fault::NoValidReading:
        return tr("The instrument has no valid reading (it sent SCPI's \"not a number\", "
                  "9.91E37): check its input, range and mode.");
    }
    return {};
}

void Instrument::attach(QIODevice *device)
{
    m_device = device;
    connect(device, &QIODevice::readyRead, this, &Instrument::onReadyRead);
}

bool Instrument::isOpen() const
{
    // False before attach(), when m_device is still null.
    return m_device && m_device->isOpen();
}

void Instrument::close()
{
    // Resets only the query state: a waiting query ends without replied(), and any late bytes or
    // time-out are then ignored because m_waiting is false.
    m_timer->stop();
    m_waiting = false;
    m_buffer.clear();
}

void Instrument::send(const QString &command)
{
    // A command to a closed instrument is dropped with no log line and no signal.
    if (!isOpen())
        return;
    log('>', command);
    m_device->write(command.toUtf8() + '\n');
}

void Instrument::log(char direction, const QString &line)
{
    if (m_log)
        m_log(direction, line);
}

std::optional<int> Instrument::errorCode(const QString &line)
{
    // "<code>,<text>"; some instruments send the code alone.
    const QString code = line.section(QLatin1Char(','), 0, 0).trimmed();
    bool ok = false;
    const int n = code.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

void Instrument::query(const QString &text, int timeoutMs)
{
    if (!isOpen()) {
        // Reported from the event loop, like every other reply.
        QTimer::singleShot(0, this, [this] {
            emit replied({std::nullopt, Fault::ConnectionLost, QString()});
        });
        return;
    }
    // Whatever came unasked (a late reply to an earlier query) is not this query's answer.
    m_device->readAll();
    m_buffer.clear();
    m_waiting = true;
    log('>', text);
    m_device->write(text.toUtf8() + '\n');
    // A timeoutMs of zero or less uses m_replyTimeoutMs (2000 ms unless set).
    m_timer->start(timeoutMs > 0 ? timeoutMs : m_replyTimeoutMs);
}

void Instrument::onReadyRead()
{
    // The device is drained even when no query waits, so bytes that come unasked are dropped, not
    // kept for the next query.
    const QByteArray data = m_device->readAll();
    if (!m_waiting)
        return;
    m_buffer += data;
    // Only the first line counts: anything after its newline is dropped when finishQuery() clears
    // the buffer.
    const qsizetype end = m_buffer.indexOf('\n');
    if (end < 0) {
        // With no newline yet, more than 256 buffered bytes end the query as NotANumber, with the
        // first 40 bytes in hex as detail.
        if (m_buffer.size() > MaxReplyLength)
            finishQuery({std::nullopt, Fault::NotANumber,
                         QString::fromLatin1(m_buffer.left(40).toHex(' '))});
        return;
    }
    QByteArray line = m_buffer.left(end);
    // Strips the "\r" of a CRLF line ending so it does not spoil the number match.
    if (line.endsWith('\r'))
        line.chop(1);
    const std::optional<double> value = parseNumber(line);
    Reading reading;
    reading.value = value;
    reading.fault = value ? Fault::None : Fault::NotANumber;
    // A reading as large as SCPI's "not a number" is the instrument saying it has none.
    if (!value && numberIn(line))
        reading.fault = Fault::NoValidReading;
    // Printable replies are shown as they came; anything else as bytes.
    bool printable = line.size() <= 60;
    // A line of more than 60 bytes, or holding any byte outside 0x20–0x7E, is not printable: its
    // detail is the first 40 bytes in upper-case hex and the log gets all its bytes in hex.
    for (const char c : std::as_const(line))
        printable = printable && c >= 0x20 && c < 0x7F;
    reading.detail = printable ? QString::fromLatin1(line)
                               : QString::fromLatin1(line.left(40).toHex(' ').toUpper());
    log('<', printable ? reading.detail : QString::fromLatin1(line.toHex(' ').toUpper()));
    finishQuery(reading);
}

void Instrument::onTimeout()
{
    // Guards against a time-out that fires when no query waits any more, e.g. after close().
    if (!m_waiting)
        return;
    log('!', tr("no reply within %1 ms").arg(m_timer->interval()));
    finishQuery({std::nullopt, Fault::NoReply, QString()});
}

void Instrument::reportLost(const QString &why)
{
    log('!', why);
    // The loss is always logged, but only a waiting query gets a ConnectionLost reply.
    if (m_waiting)
        finishQuery({std::nullopt, Fault::ConnectionLost, why});
}

void Instrument::finishQuery(const Reading &reading)
{
    // The state is reset before the signal, so a slot connected to replied() can start the next
    // query at once.
    m_timer->stop();
    m_waiting = false;
    m_buffer.clear();
    emit replied(reading);
}
