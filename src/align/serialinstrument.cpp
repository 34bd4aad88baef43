/*
 * Runs the SCPI line protocol over a serial port set to 8N1 without flow control, at the device
 * and baud given when built.
 */
#include "serialinstrument.h"

#include "serialport.h"

#include <QTimer>

SerialInstrument::SerialInstrument(QString device, int baud, QObject *parent)
    : Instrument(parent)
    , m_port(new SerialPort(this))
    , m_device(std::move(device))
    , m_baud(baud)
{
    attach(m_port);
    // Only ResourceError ends a waiting query, as a lost connection; other port errors are not
    // acted on here.
    connect(m_port, &SerialPort::errorOccurred, this, [this](SerialPort::SerialPortError e) {
        if (e == SerialPort::ResourceError)
            reportLost(m_port->errorString());
    });
}

QString SerialInstrument::description() const
{
    return QStringLiteral("serial:%1:%2").arg(m_device).arg(m_baud);
}

void SerialInstrument::open()
{
    m_port->setPortName(m_device);
    m_port->setBaudRate(m_baud);
    m_port->setDataBits(SerialPort::Data8);
    m_port->setParity(SerialPort::NoParity);
    m_port->setStopBits(SerialPort::OneStop);
    m_port->setFlowControl(SerialPort::NoFlowControl);
    // Reported from the event loop, as the TCP connection reports its outcome.
    if (m_port->open(QIODevice::ReadWrite)) {
        QTimer::singleShot(0, this, [this] { emit opened(); });
        return;
    }
    const QString why = QStringLiteral("%1: %2").arg(m_device, m_port->errorString());
    QTimer::singleShot(0, this, [this, why] {
        emit failed({std::nullopt, Fault::CannotOpen, why});
    });
}

void SerialInstrument::close()
{
    // The base clears the query state first, so no time-out follows the port's close.
    Instrument::close();
    if (m_port->isOpen())
        m_port->close();
}
