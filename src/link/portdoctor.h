#pragma once

#include "portopen.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class PortMap;

// Why a serial port cannot be used, found where Linux keeps the answers: which programs hold the
// device (/proc), whether the user may use it (the device's group and the group database), and
// which USB serial adapters are plugged in without a driver (/sys). Every reader takes the place
// it reads from, so a test hands it a tree of its own; on a system without these places it
// simply finds nothing.
namespace PortDoctor {

struct Places
{
    QString procRoot;
    QString sysRoot;
    QString groupFile;
    QString userName;
    qint64 ownPid = 0; // never named as a holder: the program that asks holds the port itself

    // The running system's places, user and process.
    static Places system();
};

struct Holder
{
    qint64 pid = 0;
    QString name; // its /proc/PID/comm
};

struct Adapter
{
    QString interfaceName; // "1-1.2:1.0"
    QString product;
    QString manufacturer;
    quint16 vendorId = 0;
    quint16 productId = 0;
    QString module; // the kernel driver that serves it: ftdi_sio, pl2303, cp210x, ch341, cdc_acm
    QString boundDriver; // empty: none; "usbfs": a program claimed it from user space

    // "FTDI FT232R USB UART (0403:6001)", or the ID alone.
    QString title() const;
};

struct DeviceAccess
{
    bool exists = false;
    bool usable = false; // readable and writable by this process
    QString group;
    uint groupId = 0;

    static DeviceAccess of(const QString &device);
};

struct Finding
{
    enum class Kind {
        HeldBy,
        ServiceRunning, // a service known to take serial ports runs, though no holder is seen
        NotInGroup,
        NeedsNewLogin,
        Vanished,
        NoDriver,
    };
    Kind kind = Kind::HeldBy;
    QString text;    // the likely reason and what to do, in the current language
    QString command; // the exact command that fixes it; the same in every language
};

// The processes other than ours that have device open (by its own name or the device a link
// such as /dev/serial/by-id/... leads to).
QList<Holder> holders(const QString &device, const Places &places);
// The names of every running process.
QStringList runningPrograms(const QString &procRoot);
// The groups this process runs with, from procRoot/self/status.
QList<uint> processGroups(const QString &procRoot);
// The members a group database (the text of /etc/group) lists for group.
QStringList groupMembers(const QString &groupFileText, const QString &group);
// Interfaces of USB serial adapters that have no serial driver bound: known adapter chips and
// modem-class (CDC ACM) devices.
QList<Adapter> adaptersWithoutDriver(const QString &sysRoot);

// The finding for a device this user may not use, when the device's group is the reason.
std::optional<Finding> groupFinding(const QString &device, const DeviceAccess &access,
                                    const QList<uint> &groups, const QString &groupFileText,
                                    const QString &user);
Finding holderFinding(const QString &device, const Holder &holder);
Finding serviceFinding(const QString &service);
Finding vanishedFinding(const QString &device);
Finding noDriverFinding(const Adapter &adapter);

// What the doctor finds about one device after opening it gave result; wasPresent says the
// device was there before (listed, or open), so that its absence now means it went away.
QList<Finding> examine(const PortOpenResult &result, bool wasPresent, const Places &places);
// What is wrong on the machine beyond any one port: adapters without a driver, and a service
// that takes them.
QList<Finding> machineFindings(const Places &places);

// Findings as lines: each text, its command on a line of its own, indented by indent.
QString findingsText(const QList<Finding> &findings, const QString &indent = QString());

// Why the port could not be opened and what the doctor found, for a message or a terminal.
QString explain(const PortOpenResult &result, bool wasPresent = false,
                const Places &places = Places::system());

// What to check when the radio does not answer, with what the doctor finds on the port.
QString noAnswerAdvice(const QString &device, const Places &places = Places::system());

// One port of a check: whether it can be opened, and what the doctor found.
struct PortCheck
{
    int comPortNumber = 0;
    PortOpenResult opened;
    QList<Finding> findings;
};

// Checks COM port only, or every port whose device exists now when only is empty.
QList<PortCheck> checkPorts(const PortMap &map, std::optional<int> only, const Places &places);
// The check as lines: "COM5\t/dev/ttyUSB0\tcan be opened", the findings indented beneath,
// then what is wrong on the machine.
QString checkText(const QList<PortCheck> &checks, const QList<Finding> &machine);

} // namespace PortDoctor
