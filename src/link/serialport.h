#pragma once

// The serial port the link layer talks through. On Linux it is Qt's QSerialPort. The Windows
// build has its own port on the Win32 API with the same names (Debian's archive does not serve
// the source of Qt's serial port module, so it cannot be cross-built); RQ73_WIN32_SERIAL says
// which one this build has.

#ifdef RQ73_WIN32_SERIAL
#include "win32serialport.h"
#else
#include <QSerialPort>
#include <QSerialPortInfo>
using SerialPort = QSerialPort;
using SerialPortInfo = QSerialPortInfo;
#endif

#include <QtGlobal>

// What the port's own calls leave to the operating system's queue under the driver.
namespace SerialLine {
// Bytes handed to the driver that have not left the transmitter yet.
qint64 queuedOutput(SerialPort &port);
// Waits until the bytes handed to the driver have left the transmitter.
void drainOutput(SerialPort &port);
// Throws away the bytes handed to the driver that have not left yet, so that closing the port
// does not wait for a line that never takes them.
void discardOutput(SerialPort &port);
} // namespace SerialLine
