/*
 * Turns COM port numbers into device names, taken from "Ports/COMn" settings entries or else from
 * each platform's usual names. It then opens a SerialPort on that device with fixed line settings.
 * A failed open is sorted into a PortOpenError, and portOpenReason turns a result into a
 * translated sentence. PortMap reads the settings once for many lookups, while portDeviceName
 * reads one entry per call.
 */
#include "portopen.h"

#include "serialport.h"
#include "settingsstore.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>

PortMap PortMap::load()
{
    QSettings settings = SettingsStore::openSettings();
    return fromSettings(settings);
}

// Reads only the keys directly under "Ports"; beginGroup and endGroup come in pairs so the
// caller's settings object ends in the group it started in.
PortMap PortMap::fromSettings(QSettings &settings)
{
    settings.beginGroup(QStringLiteral("Ports"));
    QVariantMap entries;
    for (const QString &key : settings.childKeys()) {
        // A line "=value" gives an empty key, which QSettings refuses to look up with a warning.
        if (!key.isEmpty())
            entries.insert(key, settings.value(key));
    }
    settings.endGroup();
    return fromEntries(entries);
}

// Keys are matched without regard to case, so "com5" and "COM05" both map to 5. Keys with another
// prefix, a non-numeric suffix or a number outside 1..HighestPort are ignored, and values are
// trimmed.
PortMap PortMap::fromEntries(const QVariantMap &entries)
{
    QHash<int, QString> mapped;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        const QString &key = it.key();
        if (!key.startsWith(QLatin1String("COM"), Qt::CaseInsensitive))
            continue;
        bool ok = false;
        const int n = key.mid(3).toInt(&ok);
        if (ok && n >= 1 && n <= HighestPort)
            mapped.insert(n, it.value().toString().trimmed());
    }
    return PortMap(std::move(mapped));
}

PortMap::PortMap(QHash<int, QString> mapped)
    : m_mapped(std::move(mapped))
{}

QString PortMap::settingsKey(int comPortNumber)
{
    return QStringLiteral("Ports/COM%1").arg(comPortNumber);
}

// An entry that is empty after trimming falls back to the usual name. On Linux the numbers come in
// blocks of 32: COM5 gives /dev/ttyS4, COM33 gives /dev/ttyUSB0 and COM65 gives /dev/ttyACM0.
QString PortMap::deviceName(int comPortNumber) const
{
    if (comPortNumber < 1 || comPortNumber > HighestPort)
        return {};
    const QString mapped = m_mapped.value(comPortNumber).trimmed();
    if (!mapped.isEmpty())
        return mapped;

#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(comPortNumber);
#else
    const int index = (comPortNumber - 1) % 32;
    switch ((comPortNumber - 1) / 32) {
    case 0:
        return QStringLiteral("/dev/ttyS%1").arg(index);
    case 1:
        return QStringLiteral("/dev/ttyUSB%1").arg(index);
    case 2:
        return QStringLiteral("/dev/ttyACM%1").arg(index);
    default:
        // COM97 to COM99 have no conventional device here; only a "Ports/COMn" entry names one.
        return {};
    }
#endif
}

// Builds a one-entry map so that a missing or blank setting falls back to the same usual name that
// deviceName gives.
QString portDeviceName(int comPortNumber)
{
    if (comPortNumber < 1 || comPortNumber > PortMap::HighestPort)
        return {};
    QSettings settings = SettingsStore::openSettings();
    const QString mapped = settings.value(PortMap::settingsKey(comPortNumber)).toString();
    return PortMap({{comPortNumber, mapped}}).deviceName(comPortNumber);
}

namespace {

// Maps the SerialPort error onto the few cases portOpenReason explains; every error other than
// not-found and permission becomes Other.
PortOpenError classify(SerialPort::SerialPortError error, const QString &device)
{
    switch (error) {
    case SerialPort::DeviceNotFoundError:
        return PortOpenError::NoSuchDevice;
    case SerialPort::PermissionError: {
#ifdef Q_OS_WIN
        Q_UNUSED(device);
        // Windows denies access to a port another program holds.
        return PortOpenError::InUse;
#else
        // A port held by another program (its lock file or exclusive mode) is reported as a
        // permission error too; only the device file tells the two apart.
        const QFileInfo info(device);
        // If the device file is absent, the permission error is reported as a missing device.
        if (!info.exists())
            return PortOpenError::NoSuchDevice;
        if (!info.isReadable() || !info.isWritable())
            return PortOpenError::NoPermission;
        return PortOpenError::InUse;
#endif
    }
    default:
        return PortOpenError::Other;
    }
}

// Every open uses 115200 baud, 8 data bits, no parity, one stop bit and no flow control; callers
// apply this before opening and again to a port that is already open.
void applyLineSettings(SerialPort &port)
{
    port.setBaudRate(SerialPort::Baud115200);
    port.setDataBits(SerialPort::Data8);
    port.setParity(SerialPort::NoParity);
    port.setStopBits(SerialPort::OneStop);
    port.setFlowControl(SerialPort::NoFlowControl);
}

} // namespace

// A port that is already open stays open, gets its line settings again and counts as success; an
// empty device name means the number has no device.
PortOpenResult openSerialPort(SerialPort &port, int comPortNumber)
{
    const QString device = portDeviceName(comPortNumber);
    PortOpenResult result;
    if (port.isOpen()) {
        applyLineSettings(port);
        result.device = device;
    } else if (device.isEmpty()) {
        result.error = PortOpenError::NoDeviceForNumber;
    } else {
        result = openSerialDevice(port, device);
    }
    result.comPortNumber = comPortNumber;
    return result;
}

// Sets the name and line settings before open so the port starts with them; on failure systemText
// keeps the library's message, which the Other reason shows.
PortOpenResult openSerialDevice(SerialPort &port, const QString &device)
{
    PortOpenResult result;
    result.device = device;

    if (port.isOpen()) {
        applyLineSettings(port);
        return result;
    }

    if (result.device.isEmpty()) {
        result.error = PortOpenError::NoSuchDevice;
        return result;
    }

    port.setPortName(result.device);
    applyLineSettings(port);
    if (port.open(QIODevice::ReadWrite))
        return result;

    result.error = classify(port.error(), result.device);
    result.systemText = port.errorString();
    // The object stays usable for the next attempt.
    port.clearError();
    return result;
}

// None gives an empty string; Other falls through to the general text with the system message.
QString portOpenReason(const PortOpenResult &result)
{
    switch (result.error) {
    case PortOpenError::None:
        return {};
    case PortOpenError::NoSuchDevice:
        return QCoreApplication::translate(
                   "PortOpenMessage",
                   "The port %1 does not exist. Check that the programming cable is "
                   "plugged in, or choose another COM port.")
            .arg(result.device);
    case PortOpenError::NoDeviceForNumber:
        return QCoreApplication::translate("PortOpenMessage",
                                           "COM%1 has no device; choose another COM port")
            .arg(result.comPortNumber);
    case PortOpenError::InUse:
        return QCoreApplication::translate(
                   "PortOpenMessage",
                   "The port %1 is in use by another program. Close that program and "
                   "try again.")
            .arg(result.device);
    case PortOpenError::NoPermission:
        return QCoreApplication::translate(
                   "PortOpenMessage",
                   "You have no permission to use the port %1. On Linux, add your user "
                   "to the dialout group (sudo usermod -aG dialout $USER) and log in "
                   "again.")
            .arg(result.device);
    case PortOpenError::Other:
        break;
    }
    return QCoreApplication::translate("PortOpenMessage", "The port %1 could not be opened: %2")
        .arg(result.device, result.systemText);
}
