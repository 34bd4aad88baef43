/*
 * Simulates a measuring instrument on a local TCP port that answers newline-terminated SCPI-style
 * lines. Each live frame the simulated radio receives sets a word address, its first value and a
 * keyed duration. While that duration runs, measurement queries return the response function of
 * word and value plus optional seeded noise; otherwise they return zero. Lines that are not
 * queries are recorded, and unknown ones queue errors that SYST:ERR? hands back one at a time. A
 * fault plan, indexed by a running query count, can withhold, replace or delay a reply, or end the
 * connection.
 */
#include "simulatedmeter.h"

#include "simulatedradio.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

// Words of the transmit power table: even words of 16..51 and 80..115; the odd ones are the
// deviations beside them.
bool isPowerWord(int w)
{
    // Word 18 counts as a power word, 19 is its deviation, and 52 is outside both ranges.
    return ((w >= 16 && w <= 51) || (w >= 80 && w <= 115)) && w % 2 == 0;
}

// Each word has its own best value, so that no two steps end on the same number.
int centreOf(int word, int span)
{
    // The result lies between -span/6 and span/3 - span/6; word 16 with span 100 gives 592 % 34 =
    // 14, and 14 - 16 = -2.
    return (word * 37) % (span / 3 + 1) - span / 6;
}

} // namespace

SimulatedMeter::SimulatedMeter(SimulatedRadio &radio, QObject *parent)
    : QObject(parent)
    , m_radio(radio)
    , m_server(new QTcpServer(this))
    , m_response(&SimulatedMeter::defaultResponse)
    , m_random(1)
{
    connect(m_server, &QTcpServer::newConnection, this, &SimulatedMeter::onConnection);
    // A frame with no words is ignored, so the previous keyed state stays in force.
    connect(&radio, &SimulatedRadio::liveFrameReceived, this, [this](int index) {
        const SimulatedRadio::LiveFrame &f = m_radio.liveFrames().at(index);
        if (f.words.isEmpty())
            return;
        m_word = f.wordAddress;
        m_value = f.words.first();
        // Restarting the timer makes each new frame begin a fresh keyed window.
        m_keyedForMs = f.transmitSeconds * 1000;
        m_sinceKey.start();
    });
}

SimulatedMeter::~SimulatedMeter() = default;

bool SimulatedMeter::listen(quint16 port)
{
    // Only loopback clients can connect; port 0 lets the system pick a port, which port() then
    // reports.
    return m_server->listen(QHostAddress::LocalHost, port);
}

quint16 SimulatedMeter::port() const
{
    return m_server->serverPort();
}

QString SimulatedMeter::errorString() const
{
    return m_server->errorString();
}

void SimulatedMeter::setResponse(Response response)
{
    m_response = std::move(response);
}

double SimulatedMeter::defaultResponse(int word, qint32 value)
{
    if (word == 0) // frequency error in Hz: the adjustment pulls the carrier down
        return -2.5 * (value - centreOf(word, 600));
    if (isPowerWord(word)) // output power in W
        return 0.1 * (value - centreOf(word, 100) - 20);
    // deviation and microphone values in kHz
    return 0.05 * (value - centreOf(word, 100));
}

void SimulatedMeter::setNoise(double amplitude, quint32 seed)
{
    m_noise = amplitude;
    m_random.seed(seed);
}

void SimulatedMeter::setFaultPlan(FaultPlan plan)
{
    m_faultPlan = std::move(plan);
}

SimulatedMeter::Fault SimulatedMeter::faultFromName(const QString &name, bool *ok)
{
    static const QHash<QString, Fault> names{{QStringLiteral("none"), Fault::None},
                                             {QStringLiteral("silent"), Fault::Silent},
                                             {QStringLiteral("garbage"), Fault::Garbage},
                                             {QStringLiteral("slow"), Fault::Slow},
                                             {QStringLiteral("hangup"), Fault::Hangup}};
    if (ok)
        *ok = names.contains(name);
    // An unknown name yields None and sets ok to false.
    return names.value(name, Fault::None);
}

bool SimulatedMeter::isKeyed() const
{
    // With a 2000 ms key, a query made 2500 ms after the frame finds the meter unkeyed and reads
    // 0.
    return m_word >= 0 && m_keyedForMs > 0 && m_sinceKey.isValid()
           && m_sinceKey.elapsed() < m_keyedForMs;
}

double SimulatedMeter::reading() const
{
    return isKeyed() ? m_response(m_word, m_value) : 0.0;
}

void SimulatedMeter::onConnection()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        // Parenting to the meter means any sockets still open are destroyed with it.
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void SimulatedMeter::onReadyRead(QTcpSocket *socket)
{
    // operator[] creates an empty buffer the first time a socket sends data.
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    qsizetype end;
    while ((end = buffer.indexOf('\n')) >= 0) {
        QByteArray line = buffer.left(end).trimmed();
        buffer.remove(0, end + 1);
        answer(socket, line);
        // The buffer is gone once a Hangup fault has run, so no further lines may be answered.
        if (!m_buffers.contains(socket))
            return;
    }
}

void SimulatedMeter::answer(QTcpSocket *socket, const QByteArray &line)
{
    // Non-query lines never get a reply.
    if (!line.endsWith('?')) {
        m_commands.append(QString::fromLatin1(line));
        // It knows its configuration commands; anything else goes into its error queue, as
        // SCPI has it.
        if (line == "*CLS")
            m_errors.clear();
        else if (!line.startsWith("CONF") && line != "*RST")
            m_errors.append("-113,\"Undefined header\"");
        return;
    }
    if (line == "*IDN?") {
        socket->write("Norvane,SimMeter,0,1.0\n");
        return;
    }
    if (line == "SYST:ERR?" || line == "SYST:ERR:NEXT?") {
        socket->write((m_errors.isEmpty() ? QByteArray("+0,\"No error\"") : m_errors.takeFirst())
                      + '\n');
        return;
    }
    if (line == "*OPC?") {
        socket->write("1\n");
        return;
    }
    // A frame that reached the radio's terminal before this query must count, as it would on
    // the air.
    m_radio.takeWaitingInput();
    // Only measurement queries advance this zero-based index; *IDN?, SYST:ERR? and *OPC? do not.
    const int index = m_queries++;
    const Fault fault = m_faultPlan ? m_faultPlan(index) : Fault::None;
    double value = reading();
    // Noise is uniform in [-m_noise, m_noise) and is added only while keyed, so an unkeyed reading
    // stays exactly 0.
    if (isKeyed() && m_noise > 0.0)
        value += (m_random.generateDouble() * 2.0 - 1.0) * m_noise;
    // A value of 12.5 is formatted as "1.25000E+01".
    const QByteArray reply = QByteArray::number(value, 'E', 5) + '\n';
    // Listeners see the computed reply even when a fault changes or withholds what is sent.
    emit queried(QString::fromLatin1(line), QString::fromLatin1(reply.trimmed()));
    switch (fault) {
    case Fault::None:
        socket->write(reply);
        break;
    case Fault::Silent:
        break;
    case Fault::Garbage:
        socket->write("#\x01\x7F ERR -113\r\n");
        break;
    case Fault::Slow:
        // Using the socket as the timer's context drops the delayed write if the socket is deleted
        // first.
        QTimer::singleShot(m_slowDelayMs, socket, [socket, reply] { socket->write(reply); });
        break;
    case Fault::NotANumber:
        socket->write("+9.91000E+37\n");
        break;
    case Fault::Hangup:
        // The buffer is removed first so that the read loop stops after this line.
        m_buffers.remove(socket);
        socket->disconnectFromHost();
        break;
    }
}
