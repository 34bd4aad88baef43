#pragma once

#include "instrument.h"
#include "serialport.h"

// An instrument on a serial port, 8N1 without flow control.
class SerialInstrument : public Instrument
{
    Q_OBJECT
public:
    SerialInstrument(QString device, int baud, QObject *parent = nullptr);

    QString description() const override;
    void open() override;
    void close() override;

private:
    SerialPort *m_port;
    QString m_device;
    int m_baud;
};
