/*
 * Diagnoses why a serial port cannot be opened or answers nothing. It reads the process table, the
 * device file's owner group, the group database and the USB device tree under the roots that
 * Places names. The small readers (holders, runningPrograms, processGroups, groupMembers,
 * adaptersWithoutDriver) collect facts, and the *Finding builders turn each fact into translated
 * advice with an optional fix command. examine and machineFindings combine those findings for one
 * device or for the whole machine. explain, noAnswerAdvice and checkText print them after the
 * general reason, and checkPorts opens each wanted port through one SerialPort to collect results.
 */
#include "portdoctor.h"

#include "serialport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace PortDoctor {

namespace {

// Returns an empty string when the file cannot be opened, so callers cannot tell a missing file
// from an empty one; trimming drops the trailing newline that /proc and /sys values end with.
QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // /proc and /sys files report no size; read until the end.
    return QString::fromUtf8(file.readAll()).trimmed();
}

// The services that take serial ports on their own, with what removes them from the way.
struct Service
{
    const char *name;
    const char *command;
};
// Looked up by exact process name as /proc/PID/comm gives it; examine walks this table in order,
// so service findings keep this order.
constexpr Service KnownServices[] = {
    {"ModemManager", "sudo systemctl stop ModemManager"},
    {"brltty", "sudo apt remove brltty"},
};

// Returns a pointer into KnownServices, or null when no entry matches; the comparison is
// case-sensitive.
const Service *knownService(const QString &name)
{
    for (const Service &s : KnownServices) {
        if (name == QLatin1String(s.name))
            return &s;
    }
    return nullptr;
}

// The adapter chips of programming cables, by USB vendor, with their kernel drivers.
struct Chip
{
    quint16 vendorId;
    const char *module;
};
// Matched on the vendor ID alone, so any product of these vendors that shows a vendor-specific
// interface is expected to use the listed module.
constexpr Chip KnownChips[] = {
    {0x0403, "ftdi_sio"}, // FTDI
    {0x067b, "pl2303"},   // Prolific
    {0x10c4, "cp210x"},   // Silicon Labs
    {0x1a86, "ch341"},    // WCH
};

// Parses sysfs text such as "0403" as hexadecimal, giving 0x0403; text that does not parse,
// including the empty string from an unreadable file, gives 0.
quint16 hexNumber(const QString &text)
{
    bool ok = false;
    const uint n = text.toUInt(&ok, 16);
    return ok ? static_cast<quint16>(n) : 0;
}

// An interface's driver link points into the driver's directory, so its last path component is the
// driver's name; no link means no driver is bound and the result is empty.
QString driverOf(const QString &interfacePath)
{
    const QString target = QFile::symLinkTarget(interfacePath + QLatin1String("/driver"));
    return target.isEmpty() ? QString() : QFileInfo(target).fileName();
}

} // namespace

// USER is tried first, then LOGNAME; if both are empty, userName stays empty and groupFinding
// reports nothing.
Places Places::system()
{
    Places p;
    p.procRoot = QStringLiteral("/proc");
    p.sysRoot = QStringLiteral("/sys");
    p.groupFile = QStringLiteral("/etc/group");
    p.userName = qEnvironmentVariable("USER");
    if (p.userName.isEmpty())
        p.userName = qEnvironmentVariable("LOGNAME");
    p.ownPid = QCoreApplication::applicationPid();
    return p;
}

// Each ID is padded to four lowercase hex digits, so vendor 0x403 and product 0x6001 give
// "0403:6001"; empty manufacturer or product words are left out, and with neither the ID stands
// alone.
QString Adapter::title() const
{
    const QString id = QStringLiteral("%1:%2")
                           .arg(vendorId, 4, 16, QLatin1Char('0'))
                           .arg(productId, 4, 16, QLatin1Char('0'));
    QStringList words;
    for (const QString &w : {manufacturer, product}) {
        if (!w.isEmpty())
            words << w;
    }
    if (words.isEmpty())
        return id;
    return QStringLiteral("%1 (%2)").arg(words.join(QLatin1Char(' ')), id);
}

// For a missing device, usable, group and groupId keep their defaults, so callers must check
// exists first. Readability and writability are judged for this process, which is what
// groupFinding relies on.
DeviceAccess DeviceAccess::of(const QString &device)
{
    DeviceAccess a;
    const QFileInfo info(device);
    a.exists = info.exists();
    if (!a.exists)
        return a;
    a.usable = info.isReadable() && info.isWritable();
    a.group = info.group();
    a.groupId = info.groupId();
    return a;
}

// Walks every numeric /proc entry and inspects its open descriptors. A descriptor counts when its
// link target equals the device as given or its canonical path, so a by-id link that resolves to
// /dev/ttyUSB0 matches a process that opened /dev/ttyUSB0 directly. An empty device or procRoot
// gives an empty list.
QList<Holder> holders(const QString &device, const Places &places)
{
    QList<Holder> found;
    if (device.isEmpty() || places.procRoot.isEmpty())
        return found;
    // canonicalFilePath is empty when the device does not exist; the isEmpty test on each link
    // target below keeps that empty target from matching unreadable descriptors.
    const QString target = QFileInfo(device).canonicalFilePath();
    const QDir proc(places.procRoot);
    for (const QString &entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        // Skipping ownPid keeps the asking program from blaming itself for a port it has open.
        if (!numeric || pid == places.ownPid)
            continue;
        // Another user's descriptors cannot be read; such a holder stays unseen.
        const QDir fds(proc.filePath(entry + QLatin1String("/fd")));
        bool holds = false;
        bool ownsPseudoTerminal = false;
        for (const QString &fd : fds.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
            const QString points = QFile::symLinkTarget(fds.filePath(fd));
            if (points == QLatin1String("/dev/ptmx"))
                ownsPseudoTerminal = true;
            else if (!points.isEmpty() && (points == device || points == target))
                holds = true;
        }
        // The program that made a pseudo-terminal (a simulated radio, a network bridge) is the
        // far end of the line, not a second program on it.
        const bool pseudoTerminal = device.startsWith(QLatin1String("/dev/pts/"))
                                    || target.startsWith(QLatin1String("/dev/pts/"));
        // A process holding a /dev/pts device is left out only if it also has /dev/ptmx open. A
        // simulator with both /dev/ptmx and /dev/pts/3 open is not reported for /dev/pts/3, but it
        // would be reported for /dev/ttyUSB0.
        if (holds && !(pseudoTerminal && ownsPseudoTerminal))
            found.append({pid, readText(proc.filePath(entry + QLatin1String("/comm")))});
    }
    return found;
}

// Collects each distinct comm name once, in directory order, and skips processes whose comm cannot
// be read; examine and machineFindings use it to tell whether a known service runs even when its
// descriptors are hidden.
QStringList runningPrograms(const QString &procRoot)
{
    QStringList names;
    if (procRoot.isEmpty())
        return names;
    const QDir proc(procRoot);
    for (const QString &entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        entry.toLongLong(&numeric);
        if (!numeric)
            continue;
        const QString name = readText(proc.filePath(entry + QLatin1String("/comm")));
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    return names;
}

// Reads this process's own status, so the result shows the groups the current login really has,
// not what /etc/group says now; that difference separates NeedsNewLogin from NotInGroup.
// Duplicates are dropped: "Gid: 1000 1000 1000 1000" adds 1000 once.
QList<uint> processGroups(const QString &procRoot)
{
    QList<uint> groups;
    if (procRoot.isEmpty())
        return groups;
    const QString status = readText(procRoot + QLatin1String("/self/status"));
    for (const QString &line : status.split(QLatin1Char('\n'))) {
        // "Gid:" holds the real, effective, saved and file system group; "Groups:" the others.
        const bool gid = line.startsWith(QLatin1String("Gid:"));
        if (!gid && !line.startsWith(QLatin1String("Groups:")))
            continue;
        // section(':', 1) keeps everything after the first colon, and simplified turns the tabs
        // between the numbers into single spaces.
        const QStringList numbers = line.section(QLatin1Char(':'), 1)
                                        .simplified()
                                        .split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString &n : numbers) {
            bool ok = false;
            const uint g = n.toUInt(&ok);
            if (ok && !groups.contains(g))
                groups << g;
        }
    }
    return groups;
}

// Each line has the form name:password:gid:members, so "dialout:x:20:u1,u2" with group "dialout"
// gives u1 and u2. The first matching line wins; an empty member field or an unlisted group gives
// an empty list.
QStringList groupMembers(const QString &groupFileText, const QString &group)
{
    for (const QString &line : groupFileText.split(QLatin1Char('\n'))) {
        const QStringList fields = line.trimmed().split(QLatin1Char(':'));
        if (fields.size() >= 4 && fields.at(0) == group)
            return fields.at(3).split(QLatin1Char(','), Qt::SkipEmptyParts);
    }
    return {};
}

// Looks only at interface entries and builds an Adapter for each one whose class, or class and
// vendor, point to a serial driver. Such an interface is reported when no driver is bound or when
// usbfs holds it; one bound to any other driver counts as served.
QList<Adapter> adaptersWithoutDriver(const QString &sysRoot)
{
    QList<Adapter> found;
    if (sysRoot.isEmpty())
        return found;
    const QDir devices(sysRoot + QLatin1String("/bus/usb/devices"));
    for (const QString &name : devices.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // Interfaces are named after their device: "1-1.2:1.0" belongs to "1-1.2".
        if (!name.contains(QLatin1Char(':')))
            continue;
        const QString iface = devices.filePath(name);
        // Vendor, product and the descriptive strings live on the device directory, not the
        // interface, so the part before the colon names the parent directory.
        const QString device = devices.filePath(name.section(QLatin1Char(':'), 0, 0));
        const QString interfaceClass = readText(iface + QLatin1String("/bInterfaceClass"));
        const QString subClass = readText(iface + QLatin1String("/bInterfaceSubClass"));

        Adapter a;
        a.interfaceName = name;
        a.vendorId = hexNumber(readText(device + QLatin1String("/idVendor")));
        a.productId = hexNumber(readText(device + QLatin1String("/idProduct")));
        // Class 02 with subclass 02 is the CDC ACM case, served by cdc_acm whatever the vendor.
        if (interfaceClass == QLatin1String("02") && subClass == QLatin1String("02")) {
            a.module = QStringLiteral("cdc_acm");
        } else if (interfaceClass == QLatin1String("ff")) {
            // A chip's vendor-specific interface; its other interfaces (a modem's data
            // interface) belong to other drivers.
            for (const Chip &chip : KnownChips) {
                if (chip.vendorId == a.vendorId)
                    a.module = QString::fromLatin1(chip.module);
            }
        }
        // Interfaces of other classes, and vendor-specific interfaces of vendors not in
        // KnownChips, are not adapters this scan knows, so they are dropped.
        if (a.module.isEmpty())
            continue;
        a.boundDriver = driverOf(iface);
        if (!a.boundDriver.isEmpty() && a.boundDriver != QLatin1String("usbfs"))
            continue;
        a.product = readText(device + QLatin1String("/product"));
        a.manufacturer = readText(device + QLatin1String("/manufacturer"));
        found.append(a);
    }
    return found;
}

// Returns a finding only when the device exists, this process may not use it, its group is neither
// empty nor root, the user is known, and the group's ID is missing from the process groups. A user
// whom the database lists in the group while the process lacks it joined after this login began.
std::optional<Finding> groupFinding(const QString &device, const DeviceAccess &access,
                                    const QList<uint> &groups, const QString &groupFileText,
                                    const QString &user)
{
    // Only a device of a group of its own can be opened by joining that group; one of root's
    // needs the administrator, which the plain reason already says.
    if (!access.exists || access.usable || access.group.isEmpty()
        || access.group == QLatin1String("root") || user.isEmpty())
        return std::nullopt;
    // The process already has the group, so the group cannot be why access fails.
    if (groups.contains(access.groupId))
        return std::nullopt;
    Finding f;
    if (groupMembers(groupFileText, access.group).contains(user)) {
        f.kind = Finding::Kind::NeedsNewLogin;
        f.text = QCoreApplication::translate(
                     "PortDoctor",
                     "Your user %1 is in the group %2 that may use %3, but this login started "
                     "before it was added. Log out and in again (or restart the computer).")
                     .arg(user, access.group, device);
        return f;
    }
    f.kind = Finding::Kind::NotInGroup;
    f.text = QCoreApplication::translate(
                 "PortDoctor",
                 "Your user %1 is not in the group %2 that may use %3. Add it with this command, "
                 "then log out and in again:")
                 .arg(user, access.group, device);
    // The -aG form appends the group and keeps the user's other supplementary groups.
    f.command = QStringLiteral("sudo usermod -aG %1 %2").arg(access.group, user);
    return f;
}

// The text depends on the holder's name: ModemManager, the other known service, or any other
// program shown with its pid. A holder whose name could not be read shows as "(unknown)". Only
// known services get a command.
Finding holderFinding(const QString &device, const Holder &holder)
{
    Finding f;
    f.kind = Finding::Kind::HeldBy;
    const Service *service = knownService(holder.name);
    if (service && holder.name == QLatin1String("ModemManager")) {
        f.text = QCoreApplication::translate(
                     "PortDoctor",
                     "ModemManager (process %1) has %2 open: it takes USB serial ports for "
                     "modems. Stop it with:")
                     .arg(holder.pid)
                     .arg(device);
    } else if (service) {
        f.text = QCoreApplication::translate(
                     "PortDoctor",
                     "brltty (process %1) has %2 open: the Braille display service takes USB "
                     "serial adapters. Remove it with:")
                     .arg(holder.pid)
                     .arg(device);
    } else {
        f.text = QCoreApplication::translate(
                     "PortDoctor",
                     "The program %1 (process %2) has %3 open. Close it: two programs on one port "
                     "take each other's bytes.")
                     .arg(holder.name.isEmpty()
                              ? QCoreApplication::translate("PortDoctor", "(unknown)")
                              : holder.name)
                     .arg(holder.pid)
                     .arg(device);
    }
    if (service)
        f.command = QString::fromLatin1(service->command);
    return f;
}

// Gives the ModemManager text for that name and the brltty text for any other name, so callers
// pass only names from KnownServices; the command comes from that table.
Finding serviceFinding(const QString &service)
{
    Finding f;
    f.kind = Finding::Kind::ServiceRunning;
    const Service *known = knownService(service);
    if (known)
        f.command = QString::fromLatin1(known->command);
    if (service == QLatin1String("ModemManager"))
        f.text = QCoreApplication::translate(
            "PortDoctor",
            "ModemManager is running and may have taken the port (it probes USB serial "
            "ports for modems). Stop it with:");
    else
        f.text = QCoreApplication::translate(
            "PortDoctor",
            "brltty is running and may have taken the USB serial adapter (the Braille "
            "display service claims some of them). Remove it with:");
    return f;
}

Finding vanishedFinding(const QString &device)
{
    Finding f;
    f.kind = Finding::Kind::Vanished;
    f.text = QCoreApplication::translate(
                 "PortDoctor",
                 "%1 was there and is gone: the cable was unplugged or its USB adapter reset. "
                 "Plug it in again and choose the port again; a USB cable may come back under "
                 "another COM number.")
                 .arg(device);
    return f;
}

// An adapter held through usbfs already has its module; modprobe would not help, so it gets no
// command. Otherwise the module chosen in adaptersWithoutDriver is suggested.
Finding noDriverFinding(const Adapter &adapter)
{
    Finding f;
    f.kind = Finding::Kind::NoDriver;
    if (adapter.boundDriver == QLatin1String("usbfs")) {
        f.text = QCoreApplication::translate(
                     "PortDoctor",
                     "The USB serial adapter %1 is plugged in, but a program has taken it from "
                     "its serial driver, so it has no port. Close that program, then unplug the "
                     "adapter and plug it in again.")
                     .arg(adapter.title());
        return f;
    }
    f.text = QCoreApplication::translate(
                 "PortDoctor",
                 "The USB serial adapter %1 is plugged in, but no driver serves it, so it has no "
                 "port. Load its driver with this command, then unplug the adapter and plug it in "
                 "again:")
                 .arg(adapter.title());
    f.command = QStringLiteral("sudo modprobe %1").arg(adapter.module);
    return f;
}

// Builds findings in a fixed order: a vanished device, each holder, the known services that run,
// then the group reason. An empty device yields no findings. The group database is read only when
// groupFile is set and can be opened.
QList<Finding> examine(const PortOpenResult &result, bool wasPresent, const Places &places)
{
    QList<Finding> findings;
    const QString &device = result.device;
    if (device.isEmpty())
        return findings;
    const DeviceAccess access = DeviceAccess::of(device);
    // Vanished needs wasPresent, because a device that never existed is already covered by the
    // open error.
    if (!access.exists && wasPresent)
        findings << vanishedFinding(device);

    const QList<Holder> held = holders(device, places);
    for (const Holder &h : held)
        findings << holderFinding(device, h);
    // Guesses from running services only when no holder was seen and the open failed as in use;
    // other errors, or a visible holder, skip this step.
    if (held.isEmpty() && result.error == PortOpenError::InUse) {
        // A service runs as another user, so its descriptors cannot be seen; that it runs at all
        // is the likeliest reason.
        const QStringList running = runningPrograms(places.procRoot);
        for (const Service &s : KnownServices) {
            if (running.contains(QLatin1String(s.name)))
                findings << serviceFinding(QLatin1String(s.name));
        }
    }

    QString groupFileText;
    if (!places.groupFile.isEmpty()) {
        QFile file(places.groupFile);
        if (file.open(QIODevice::ReadOnly))
            groupFileText = QString::fromUtf8(file.readAll());
    }
    if (const std::optional<Finding> g = groupFinding(
            device, access, processGroups(places.procRoot), groupFileText, places.userName))
        findings << *g;
    return findings;
}

// brltty is named here only next to driver findings, since it claims adapters; with no driverless
// adapter nothing is said about it.
QList<Finding> machineFindings(const Places &places)
{
    QList<Finding> findings;
    const QList<Adapter> adapters = adaptersWithoutDriver(places.sysRoot);
    for (const Adapter &a : adapters)
        findings << noDriverFinding(a);
    if (!adapters.isEmpty() && runningPrograms(places.procRoot).contains(QLatin1String("brltty")))
        findings << serviceFinding(QStringLiteral("brltty"));
    return findings;
}

// An empty list gives an empty string; every line, the last one included, ends in a newline.
QString findingsText(const QList<Finding> &findings, const QString &indent)
{
    QString text;
    for (const Finding &f : findings) {
        text += indent + f.text + QLatin1Char('\n');
        if (!f.command.isEmpty())
            text += indent + QLatin1String("    ") + f.command + QLatin1Char('\n');
    }
    return text;
}

// Starts from the general reason for the error and appends the findings on the following lines;
// machine-wide findings are added only when the device is missing or the COM number has none.
QString explain(const PortOpenResult &result, bool wasPresent, const Places &places)
{
    QList<Finding> findings = examine(result, wasPresent, places);
    const bool groupFound = std::any_of(findings.cbegin(), findings.cend(), [](const Finding &f) {
        return f.kind == Finding::Kind::NotInGroup || f.kind == Finding::Kind::NeedsNewLogin;
    });
    // The general advice names $USER and dialout; the finding names the real user and group.
    QString text = result.error == PortOpenError::NoPermission && groupFound
                       ? QCoreApplication::translate("PortDoctor",
                                                     "You have no permission to use the port %1.")
                             .arg(result.device)
                       : portOpenReason(result);
    // A missing device is what an adapter without a driver looks like.
    if (result.error == PortOpenError::NoSuchDevice
        || result.error == PortOpenError::NoDeviceForNumber)
        findings << machineFindings(places);
    // chopped(1) drops the newline that findingsText leaves at the end, so the message does not
    // end in an empty line.
    const QString found = findingsText(findings);
    if (!found.isEmpty())
        text += QLatin1Char('\n') + found.chopped(1);
    return text;
}

// Examines the device with only its name set and wasPresent true, so a device that is gone now is
// reported as vanished; machine findings follow only when the device file is absent.
QString noAnswerAdvice(const QString &device, const Places &places)
{
    QString text = QCoreApplication::translate(
        "PortDoctor", "Check that the radio is switched on, that the cable is in the radio's "
                      "programming jack, and that the COM port is the one of the cable.");
    PortOpenResult open;
    open.device = device;
    QList<Finding> findings = examine(open, true, places);
    if (!QFileInfo::exists(device))
        findings << machineFindings(places);
    const QString found = findingsText(findings);
    if (!found.isEmpty())
        text += QLatin1Char('\n') + found.chopped(1);
    return text;
}

// Reuses one SerialPort and closes it after each attempt so that the next device can be opened.
// With only set, first and last are that number, so exactly one port is checked even if it has no
// device. Otherwise numbers run from 1 to HighestPort. wasPresent is false here, so no Vanished
// finding arises.
QList<PortCheck> checkPorts(const PortMap &map, std::optional<int> only, const Places &places)
{
    QList<PortCheck> checks;
    SerialPort port;
    const int first = only ? *only : 1;
    const int last = only ? *only : PortMap::HighestPort;
    for (int n = first; n <= last; ++n) {
        const QString device = map.deviceName(n);
        // A port asked for by number is checked even when it has no device; otherwise only the
        // devices that are there are of interest.
        if (!only && (device.isEmpty() || !QFileInfo::exists(device)))
            continue;
        PortCheck check;
        check.comPortNumber = n;
        if (device.isEmpty()) {
            // Without a device name nothing is opened; the error records that the number has no
            // device.
            check.opened.error = PortOpenError::NoDeviceForNumber;
        } else {
            check.opened = openSerialDevice(port, device);
            port.close();
        }
        // openSerialDevice does not know the COM number, so it is set here for portOpenReason's
        // NoDeviceForNumber text.
        check.opened.comPortNumber = n;
        check.findings = examine(check.opened, false, places);
        checks << check;
    }
    return checks;
}

// Writes one tab-separated line per port (number, device, state) with its findings four spaces in
// below it; machine findings come last with no indent.
QString checkText(const QList<PortCheck> &checks, const QList<Finding> &machine)
{
    const QString indent = QStringLiteral("    ");
    QString text;
    for (const PortCheck &c : checks) {
        text += QStringLiteral("COM%1\t%2\t").arg(c.comPortNumber).arg(c.opened.device);
        if (c.opened.ok())
            text += QCoreApplication::translate("PortDoctor", "can be opened");
        else
            text += QCoreApplication::translate("PortDoctor", "cannot be opened: %1")
                        .arg(portOpenReason(c.opened));
        text += QLatin1Char('\n') + findingsText(c.findings, indent);
    }
    text += findingsText(machine);
    return text;
}

} // namespace PortDoctor
