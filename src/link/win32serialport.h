#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>

#include <memory>

class QWinEventNotifier;

// A serial port on the Win32 API with the names of QSerialPort, for the Windows build: opened
// with overlapped I/O, so that the wait for a character and the writes complete in the
// background and their events wake the Qt event loop through QWinEventNotifier. Only what the
// link layer uses is here.
class SerialPort : public QIODevice
{
    Q_OBJECT
public:
    enum Direction { Input = 1, Output = 2, AllDirections = Input | Output };
    Q_DECLARE_FLAGS(Directions, Direction)
    enum BaudRate { Baud9600 = 9600, Baud19200 = 19200, Baud38400 = 38400, Baud57600 = 57600,
                    Baud115200 = 115200 };
    enum DataBits { Data7 = 7, Data8 = 8 };
    enum Parity { NoParity = 0, EvenParity = 2, OddParity = 3 };
    enum StopBits { OneStop = 1, TwoStop = 2 };
    enum FlowControl { NoFlowControl, HardwareControl, SoftwareControl };
    // The same values as QSerialPort's, so that logs read alike on both systems.
    enum SerialPortError {
        NoError = 0,
        DeviceNotFoundError = 1,
        PermissionError = 2,
        OpenError = 3,
        WriteError = 7,
        ReadError = 8,
        ResourceError = 9,
        UnsupportedOperationError = 10,
        UnknownError = 11,
        TimeoutError = 12,
        NotOpenError = 13
    };
    Q_ENUM(SerialPortError)
    using Handle = void *;

    explicit SerialPort(QObject *parent = nullptr);
    ~SerialPort() override;

    void setPortName(const QString &name);
    QString portName() const { return m_portName; }
    bool setBaudRate(qint32 baudRate, Directions directions = AllDirections);
    bool setDataBits(DataBits dataBits);
    bool setParity(Parity parity);
    bool setStopBits(StopBits stopBits);
    bool setFlowControl(FlowControl flowControl);

    bool open(OpenMode mode) override;
    void close() override;
    bool isSequential() const override { return true; }

    SerialPortError error() const { return m_error; }
    void clearError() { setError(NoError); }
    // Throws away what was received and not read yet (Input) and what waits to be sent
    // (Output).
    bool clear(Directions directions = AllDirections);
    Handle handle() const { return m_handle; }

    qint64 bytesAvailable() const override;
    qint64 bytesToWrite() const override;
    bool waitForReadyRead(int msecs = 30000) override;
    bool waitForBytesWritten(int msecs = 30000) override;

signals:
    void errorOccurred(SerialPort::SerialPortError error);

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    struct Overlapped;

    bool applySettings();
    void setError(SerialPortError error, const QString &text = {});
    void failWith(SerialPortError error, unsigned long systemError);
    // A read or write that failed: the device went away (ResourceError), or otherwise.
    void failIo(SerialPortError otherwise, unsigned long systemError);
    // Waits for the next character to come (EV_RXCHAR).
    void startRead();
    // Takes the bytes the wait announced; false when it is still under way.
    bool completeRead();
    // What the driver holds now, and taking all of it; true when bytes were taken.
    qint64 inQueue();
    bool takeQueued();
    void startWrite();
    bool completeWrite();

    QString m_portName;
    qint32 m_baudRate = Baud115200;
    DataBits m_dataBits = Data8;
    Parity m_parity = NoParity;
    StopBits m_stopBits = OneStop;
    FlowControl m_flowControl = NoFlowControl;

    Handle m_handle = nullptr;
    std::unique_ptr<Overlapped> m_read;     // the wait for a character
    std::unique_ptr<Overlapped> m_readData; // the reads of what came
    unsigned long m_eventMask = 0;
    std::unique_ptr<Overlapped> m_write;
    QWinEventNotifier *m_readNotifier = nullptr;
    QWinEventNotifier *m_writeNotifier = nullptr;
    bool m_readPending = false;
    bool m_writePending = false;
    QByteArray m_received;   // received and not read yet
    quint64 m_receivedCount = 0; // every byte ever received, so a wait sees bytes read at once
    QByteArray m_writing;    // the bytes of the write under way
    QByteArray m_toWrite;    // written by the caller, not handed to the system yet
    SerialPortError m_error = NoError;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(SerialPort::Directions)

// The serial ports Windows lists (HKLM\HARDWARE\DEVICEMAP\SERIALCOMM), with QSerialPortInfo's
// names. Windows keeps no description or USB identity there; they stay empty.
class SerialPortInfo
{
public:
    static QList<SerialPortInfo> availablePorts();

    QString portName() const { return m_portName; }
    QString systemLocation() const { return QStringLiteral("\\\\.\\") + m_portName; }
    QString description() const { return {}; }
    QString manufacturer() const { return {}; }
    bool hasVendorIdentifier() const { return false; }
    bool hasProductIdentifier() const { return false; }
    quint16 vendorIdentifier() const { return 0; }
    quint16 productIdentifier() const { return 0; }

private:
    QString m_portName;
};
