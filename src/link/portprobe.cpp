/*
 * Finds which COM numbers from 1 to 99 can be opened right now by opening each mapped device in
 * turn and closing it again, and collects the USB description of each one that opens. The details
 * come from a single enumeration of the available ports. A port matches if its short name or full
 * path equals the device, or if its path is the file that a link in the device name leads to.
 * PortChoice then keeps the port in use if it was found, or falls back to the first one found.
 */
#include "portprobe.h"

#include "portopen.h"
#include "serialport.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

PortDetails detailsOf(const SerialPortInfo &info)
{
    PortDetails d;
    d.description = info.description().trimmed();
    d.manufacturer = info.manufacturer().trimmed();
    if (info.hasVendorIdentifier())
        d.vendorId = info.vendorIdentifier();
    if (info.hasProductIdentifier())
        d.productId = info.productIdentifier();
    return d;
}

// The canonical path is empty for a device that does not exist, so that case matches only by name
// or location.
bool sameDevice(const SerialPortInfo &info, const QString &device, const QString &target)
{
    if (info.portName() == device || info.systemLocation() == device)
        return true;
    return !target.isEmpty() && info.systemLocation() == target;
}

// A device that no enumerated port matches gets empty details, for which isEmpty() is true.
PortDetails lookUp(const QList<SerialPortInfo> &available, const QString &device)
{
    // A by-id or by-path link names the same port as the device it leads to.
    const QString target = QFileInfo(device).canonicalFilePath();
    for (const SerialPortInfo &info : available) {
        if (sameDevice(info, device, target))
            return detailsOf(info);
    }
    return {};
}

} // namespace

bool PortDetails::isEmpty() const
{
    return description.isEmpty() && manufacturer.isEmpty() && !vendorId && !productId;
}

QString PortDetails::usbIdText() const
{
    // Both IDs are needed; each is printed as four lowercase hex digits, so vendor 0x403 with
    // product 0x6001 gives "0403:6001".
    if (!vendorId || !productId)
        return {};
    return QStringLiteral("%1:%2")
        .arg(*vendorId, 4, 16, QLatin1Char('0'))
        .arg(*productId, 4, 16, QLatin1Char('0'));
}

PortDetails PortDetails::of(const QString &device)
{
    return lookUp(SerialPortInfo::availablePorts(), device);
}

QString PortProbe::noPortAdvice()
{
    return QCoreApplication::translate(
        "PortProbe", "No port can be opened now. Check that the programming cable is plugged in.");
}

QString PortProbe::refusedAdvice()
{
    return QCoreApplication::translate("PortProbe",
                                       "Some ports refused access. On Linux, add your user to the "
                                       "dialout group with this command, then log out and in "
                                       "again:");
}

QString PortProbe::accessCommand()
{
    return QStringLiteral("sudo usermod -aG dialout \"$USER\"");
}

PortProbe PortProbe::run()
{
    return run(PortMap::load());
}

PortProbe PortProbe::run(const PortMap &map)
{
    // A single port object is reused for every number and closed after each successful open, so
    // only one device is held at a time.
    PortProbe probe;
    SerialPort port;
    // Enumerated once: on some systems it walks every device of the machine.
    const QList<SerialPortInfo> available = SerialPortInfo::availablePorts();
    for (int n = 1; n <= PortMap::HighestPort; ++n) {
        const QString device = map.deviceName(n);
        if (device.isEmpty())
            continue;
#ifndef Q_OS_WIN
        // Most conventional names have no device behind them; opening one would cost a lock
        // file for nothing.
        if (device.startsWith(QLatin1Char('/')) && !QFileInfo::exists(device))
            continue;
#endif
        const PortOpenResult result = openSerialDevice(port, device);
        // A refusal is noted for the dialout advice; every failure, refused or not, leaves the
        // number off the list.
        if (result.error == PortOpenError::NoPermission)
            probe.someRefused = true;
        if (!result.ok())
            continue;
        port.close();
        probe.ports.append(n);
        probe.devices.insert(n, device);
        probe.details.insert(n, lookUp(available, device));
    }
    return probe;
}

// For example, listed {3, 5} with 7 in use gives index 0, COM 3 and fellBack. An empty list keeps
// the number in use and the default index.
PortChoice PortChoice::choose(const QList<int> &listed, int inUse)
{
    PortChoice choice;
    choice.comPortNumber = inUse;
    if (listed.isEmpty())
        return choice;
    choice.index = static_cast<int>(listed.indexOf(inUse));
    if (choice.index < 0) {
        choice.index = 0;
        choice.comPortNumber = listed.first();
        choice.fellBack = true;
    }
    return choice;
}
