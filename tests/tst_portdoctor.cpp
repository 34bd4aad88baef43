// The port doctor against /proc and /sys trees of its own in a temporary folder: which program
// holds a device, which group a user lacks, which USB serial adapter has no driver.

#include "portdoctor.h"

#include <memory>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using PortDoctor::Finding;

Q_DECLARE_METATYPE(Finding::Kind)

namespace {

// The pid that places() reports as the program's own. holdersAreNamed gives this pid the device
// and expects it to be left out of the holders.
constexpr qint64 OwnPid = 4000;

} // namespace

// Qt Test calls init before every test function, so each test builds its own fake /proc and /sys
// trees in an empty temporary folder, through addProcess and addUsbInterface. places() then hands
// the roots of those trees to the doctor.
class TstPortDoctor : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void holdersAreNamed();
    void holderFindingsGiveTheFix_data();
    void holderFindingsGiveTheFix();
    void serviceIsNamedWhenItsHoldIsHidden();
    void adaptersWithoutDriver_data();
    void adaptersWithoutDriver();
    void noDriverFindingGivesTheModule();
    void groupFinding_data();
    void groupFinding();
    void processGroupsFromStatus();
    void vanishedDeviceIsSaid();

private:
    // A process of the fake /proc: its name and the targets of its descriptors.
    void addProcess(qint64 pid, const QString &name, const QStringList &open);
    // A USB device and one interface of it under the fake /sys; driver empty: none bound.
    void addUsbInterface(const QString &device, const QString &vendor, const QString &product,
                         const QString &productName, const QString &maker,
                         const QString &interfaceClass, const QString &subClass,
                         const QString &driver);
    void write(const QString &path, const QByteArray &text);
    PortDoctor::Places places() const;
    QString proc() const { return m_dir->filePath(QStringLiteral("proc")); }
    QString sys() const { return m_dir->filePath(QStringLiteral("sys")); }

    // Held by pointer so that init can replace it before each test; the old folder and everything
    // built in it go away with the old object.
    std::unique_ptr<QTemporaryDir> m_dir;
    // An empty regular file that stands for the serial device, so the device exists.
    QString m_device;
};

void TstPortDoctor::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("proc")));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("sys/bus/usb/devices")));
    // A device file of our own stands for the serial device: it exists and we may use it.
    m_device = m_dir->filePath(QStringLiteral("ttyUSB0"));
    write(m_device, QByteArray());
}

void TstPortDoctor::write(const QString &path, const QByteArray &text)
{
    QFile file(path);
    // Makes the parent folders first, so callers can write files at any depth of the fake trees.
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

void TstPortDoctor::addProcess(qint64 pid, const QString &name, const QStringList &open)
{
    // Each process gets the layout of the real /proc: a comm file holding its name with a trailing
    // newline, and an fd folder.
    const QString dir = proc() + QStringLiteral("/%1").arg(pid);
    write(dir + QStringLiteral("/comm"), name.toUtf8() + '\n');
    QVERIFY(QDir().mkpath(dir + QStringLiteral("/fd")));
    // Descriptors are symbolic links named 3, 4 and so on, pointing at the opened targets. The
    // doctor therefore finds what a process holds by following links.
    for (int fd = 0; fd < open.size(); ++fd)
        QVERIFY(QFile::link(open.at(fd), dir + QStringLiteral("/fd/%1").arg(fd + 3)));
}

void TstPortDoctor::addUsbInterface(const QString &device, const QString &vendor,
                                    const QString &product, const QString &productName,
                                    const QString &maker, const QString &interfaceClass,
                                    const QString &subClass, const QString &driver)
{
    const QString devices = sys() + QStringLiteral("/bus/usb/devices/");
    write(devices + device + QStringLiteral("/idVendor"), vendor.toUtf8() + '\n');
    write(devices + device + QStringLiteral("/idProduct"), product.toUtf8() + '\n');
    if (!productName.isEmpty())
        write(devices + device + QStringLiteral("/product"), productName.toUtf8() + '\n');
    if (!maker.isEmpty())
        write(devices + device + QStringLiteral("/manufacturer"), maker.toUtf8() + '\n');
    // Each device gets one interface, named device:1.0. adaptersWithoutDriver reports this name.
    const QString iface = devices + device + QStringLiteral(":1.0");
    write(iface + QStringLiteral("/bInterfaceClass"), interfaceClass.toUtf8() + '\n');
    write(iface + QStringLiteral("/bInterfaceSubClass"), subClass.toUtf8() + '\n');
    // A bound driver is a driver link from the interface to a folder under bus/usb/drivers.
    // Without that link, the interface has no driver.
    if (!driver.isEmpty()) {
        const QString target = sys() + QStringLiteral("/bus/usb/drivers/") + driver;
        QVERIFY(QDir().mkpath(target));
        QVERIFY(QFile::link(target, iface + QStringLiteral("/driver")));
    }
}

PortDoctor::Places TstPortDoctor::places() const
{
    // The roots of the fake trees, together with the user name that the group rows also use and
    // OwnPid as the program's own pid.
    PortDoctor::Places p;
    p.procRoot = proc();
    p.sysRoot = sys();
    p.groupFile = m_dir->filePath(QStringLiteral("group"));
    p.userName = QStringLiteral("tech");
    p.ownPid = OwnPid;
    return p;
}

void TstPortDoctor::holdersAreNamed()
{
#ifdef Q_OS_WIN
    QSKIP("The trees of /proc and /sys are made of symbolic links, which Windows has not");
#endif
    // /dev/null among the descriptors must be ignored; only the link to the device makes a process
    // a holder.
    addProcess(812, QStringLiteral("ModemManager"), {QStringLiteral("/dev/null"), m_device});
    addProcess(1500, QStringLiteral("minicom"), {m_device});
    // bash holds a pseudo-terminal, not the device, so it is not a holder here.
    addProcess(1600, QStringLiteral("bash"), {QStringLiteral("/dev/pts/9")});
    // The program that asks holds the port itself while it checks.
    addProcess(OwnPid, QStringLiteral("rq73tune"), {m_device});
    // A link such as /dev/serial/by-id/... names the same device.
    const QString link = m_dir->filePath(QStringLiteral("usb-FTDI_FT232R-if00-port0"));
    QVERIFY(QFile::link(m_device, link));

    // The device and the symbolic link to it must give the same holders in the same order, minicom
    // before ModemManager.
    for (const QString &device : {m_device, link}) {
        const QList<PortDoctor::Holder> found = PortDoctor::holders(device, places());
        QCOMPARE(found.size(), 2);
        QCOMPARE(found.at(0).pid, 1500);
        QCOMPARE(found.at(0).name, QStringLiteral("minicom"));
        QCOMPARE(found.at(1).pid, 812);
        QCOMPARE(found.at(1).name, QStringLiteral("ModemManager"));
    }
    // No process holds ttyUSB1, which does not exist, so the list is empty.
    QVERIFY(PortDoctor::holders(m_dir->filePath(QStringLiteral("ttyUSB1")), places()).isEmpty());

    // On a pseudo-terminal, the program that made it is the far end of the line, not a second
    // program on it; any other one is.
    addProcess(1700, QStringLiteral("rq73-radio-sim"),
               {QStringLiteral("/dev/ptmx"), QStringLiteral("/dev/pts/9")});
    addProcess(1800, QStringLiteral("minicom"), {QStringLiteral("/dev/pts/9")});
    QStringList onTheTerminal;
    for (const PortDoctor::Holder &h : PortDoctor::holders(QStringLiteral("/dev/pts/9"), places()))
        onTheTerminal << QStringLiteral("%1 %2").arg(h.pid).arg(h.name);
    QCOMPARE(onTheTerminal, QStringList({"1600 bash", "1800 minicom"}));
}

void TstPortDoctor::holderFindingsGiveTheFix_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("command");
    // Known services get their own explanation and a command to stop or remove them. Any other
    // program is told to close, with no command.
    QTest::newRow("ModemManager")
        << "ModemManager"
        << "ModemManager (process 812) has /dev/ttyUSB0 open: it takes USB serial ports for "
           "modems. Stop it with:"
        << "sudo systemctl stop ModemManager";
    QTest::newRow("brltty") << "brltty"
                            << "brltty (process 812) has /dev/ttyUSB0 open: the Braille display "
                               "service takes USB serial adapters. Remove it with:"
                            << "sudo apt remove brltty";
    QTest::newRow("another program")
        << "minicom"
        << "The program minicom (process 812) has /dev/ttyUSB0 open. Close it: two programs on "
           "one port take each other's bytes."
        << "";
}

void TstPortDoctor::holderFindingsGiveTheFix()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, command);
    // The holder is built from a pid and a name only, so across rows the text and command depend
    // on the name alone.
    const Finding f = PortDoctor::holderFinding(QStringLiteral("/dev/ttyUSB0"), {812, name});
    QCOMPARE(f.kind, Finding::Kind::HeldBy);
    QCOMPARE(f.text, text);
    QCOMPARE(f.command, command);
}

// ModemManager runs as root: a user cannot see its descriptors, only that it runs.
void TstPortDoctor::serviceIsNamedWhenItsHoldIsHidden()
{
    // ModemManager shows no descriptors, and neither does bash. With the error InUse, the doctor
    // still names ModemManager because it runs, and says nothing of bash.
    addProcess(812, QStringLiteral("ModemManager"), {});
    addProcess(1600, QStringLiteral("bash"), {});
    PortOpenResult inUse;
    inUse.error = PortOpenError::InUse;
    inUse.device = m_device;
    const QList<Finding> found = PortDoctor::examine(inUse, false, places());
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first().kind, Finding::Kind::ServiceRunning);
    QCOMPARE(found.first().text,
             QStringLiteral("ModemManager is running and may have taken the port (it probes USB "
                            "serial ports for modems). Stop it with:"));
    QCOMPARE(found.first().command, QStringLiteral("sudo systemctl stop ModemManager"));
    // findingsText puts the given indent before the text and four more spaces before the command,
    // ending each line with a newline.
    QCOMPARE(PortDoctor::findingsText(found, QStringLiteral("  ")),
             QStringLiteral("  ModemManager is running and may have taken the port (it probes "
                            "USB serial ports for modems). Stop it with:\n"
                            "      sudo systemctl stop ModemManager\n"));

    // A port that opened is not blamed on a service that merely runs.
    PortOpenResult opened;
    // A result with only the device set keeps its default error. A service that merely runs then
    // yields no finding.
    opened.device = m_device;
    QVERIFY(PortDoctor::examine(opened, false, places()).isEmpty());
}

void TstPortDoctor::adaptersWithoutDriver_data()
{
    // module is the driver the doctor says to load; it is empty when the doctor reports nothing.
    QTest::addColumn<QString>("vendor");
    QTest::addColumn<QString>("interfaceClass");
    QTest::addColumn<QString>("subClass");
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("module"); // empty: nothing to say
    QTest::addColumn<QString>("title");
    // Vendor 0403 maps to ftdi_sio, 067b to pl2303, 10c4 to cp210x and 1a86 to ch341. The title is
    // maker, product name and vendor:product, so only the vendor part changes between rows.
    QTest::newRow("FTDI without driver") << "0403"
                                         << "ff"
                                         << "ff"
                                         << ""
                                         << "ftdi_sio"
                                         << "FTDI FT232R USB UART (0403:6001)";
    QTest::newRow("FTDI with its driver") << "0403"
                                          << "ff"
                                          << "ff"
                                          << "ftdi_sio"
                                          << ""
                                          << "";
    QTest::newRow("Prolific without driver") << "067b"
                                             << "ff"
                                             << "00"
                                             << ""
                                             << "pl2303"
                                             << "FTDI FT232R USB UART (067b:6001)";
    QTest::newRow("Silicon Labs without driver") << "10c4"
                                                 << "ff"
                                                 << "00"
                                                 << ""
                                                 << "cp210x"
                                                 << "FTDI FT232R USB UART (10c4:6001)";
    // An interface bound to usbfs is still reported, with usbfs as its boundDriver.
    QTest::newRow("WCH taken by a program") << "1a86"
                                            << "ff"
                                            << "01"
                                            << "usbfs"
                                            << "ch341"
                                            << "FTDI FT232R USB UART (1a86:6001)";
    // Interface class 02 with subclass 02 is named cdc_acm whatever the vendor, and is not
    // reported once cdc_acm is bound.
    QTest::newRow("modem class without driver") << "2e8a"
                                                << "02"
                                                << "02"
                                                << ""
                                                << "cdc_acm"
                                                << "FTDI FT232R USB UART (2e8a:6001)";
    QTest::newRow("modem class with its driver") << "2e8a"
                                                 << "02"
                                                 << "02"
                                                 << "cdc_acm"
                                                 << ""
                                                 << "";
    // Interfaces of class 0a, 03 and 08 are not reported, even on a chip from vendor 1a86.
    QTest::newRow("modem data interface") << "2e8a"
                                          << "0a"
                                          << "00"
                                          << ""
                                          << ""
                                          << "";
    QTest::newRow("a mouse") << "046d"
                             << "03"
                             << "01"
                             << ""
                             << ""
                             << "";
    QTest::newRow("a WCH chip's other interface") << "1a86"
                                                  << "08"
                                                  << "06"
                                                  << ""
                                                  << ""
                                                  << "";
}

void TstPortDoctor::adaptersWithoutDriver()
{
#ifdef Q_OS_WIN
    QSKIP("The trees of /proc and /sys are made of symbolic links, which Windows has not");
#endif
    QFETCH(QString, vendor);
    QFETCH(QString, interfaceClass);
    QFETCH(QString, subClass);
    QFETCH(QString, driver);
    QFETCH(QString, module);
    QFETCH(QString, title);
    // The adapter sits at 1-1.2 with product 6001, so every reported title ends in :6001).
    addUsbInterface(QStringLiteral("1-1.2"), vendor, QStringLiteral("6001"),
                    QStringLiteral("FT232R USB UART"), QStringLiteral("FTDI"), interfaceClass,
                    subClass, driver);
    // The hub it hangs on is never a serial adapter.
    addUsbInterface(QStringLiteral("1-1"), QStringLiteral("1d6b"), QStringLiteral("0002"),
                    QString(), QString(), QStringLiteral("09"), QStringLiteral("00"),
                    QStringLiteral("hub"));
    // Only the adapter can be found: the hub interface, class 09 with its driver bound, must never
    // appear.
    const QList<PortDoctor::Adapter> found = PortDoctor::adaptersWithoutDriver(sys());
    if (module.isEmpty()) {
        QVERIFY(found.isEmpty());
        return;
    }
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first().interfaceName, QStringLiteral("1-1.2:1.0"));
    QCOMPARE(found.first().module, module);
    QCOMPARE(found.first().boundDriver, driver);
    QCOMPARE(found.first().title(), title);
}

void TstPortDoctor::noDriverFindingGivesTheModule()
{
    addUsbInterface(QStringLiteral("3-2"), QStringLiteral("0403"), QStringLiteral("6015"),
                    QStringLiteral("FT230X Basic UART"), QStringLiteral("FTDI"),
                    QStringLiteral("ff"), QStringLiteral("ff"), QString());
    // With no brltty running there is one finding. findingsText with its default indent leaves the
    // text unindented and puts the command four spaces in.
    QCOMPARE(PortDoctor::findingsText(PortDoctor::machineFindings(places())),
             QStringLiteral("The USB serial adapter FTDI FT230X Basic UART (0403:6015) is plugged "
                            "in, but no driver serves it, so it has no port. Load its driver "
                            "with this command, then unplug the adapter and plug it in again:\n"
                            "    sudo modprobe ftdi_sio\n"));

    // brltty takes such adapters on many desktops; with it running it is named too.
    addProcess(700, QStringLiteral("brltty"), {});
    // The brltty finding comes after the adapter's, so it sits at index 1.
    const QList<Finding> found = PortDoctor::machineFindings(places());
    QCOMPARE(found.size(), 2);
    QCOMPARE(found.at(1).kind, Finding::Kind::ServiceRunning);
    QCOMPARE(found.at(1).command, QStringLiteral("sudo apt remove brltty"));

    // A port that does not exist is explained by the adapter that has no driver.
    PortOpenResult missing;
    missing.error = PortOpenError::NoSuchDevice;
    missing.device = m_dir->filePath(QStringLiteral("ttyUSB7"));
    // For a missing device, explain includes both the adapter finding and the brltty finding. The
    // text ends with brltty's command, with no newline after it.
    const QString explained = PortDoctor::explain(missing, false, places());
    QVERIFY2(explained.contains(QStringLiteral("    sudo modprobe ftdi_sio\n")),
             qPrintable(explained));
    QVERIFY2(explained.endsWith(QStringLiteral("    sudo apt remove brltty")),
             qPrintable(explained));
}

void TstPortDoctor::groupFinding_data()
{
    QTest::addColumn<bool>("usable");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QList<uint>>("processGroups");
    QTest::addColumn<QString>("groupFile");
    QTest::addColumn<int>("kind"); // -1: nothing to say
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("command");
    // The database gives dialout id 20 with members anna and bert, and uucp id 10 with member
    // tech, the user asked about.
    const QString database = QStringLiteral("root:x:0:\ndialout:x:20:anna,bert\n"
                                            "uucp:x:10:tech\ntech:x:1000:\n");
    // tech is not among dialout's members and the process lacks group 20, so the fix is to add the
    // user.
    QTest::newRow("not in dialout")
        << false << "dialout" << QList<uint>{1000, 27} << database << int(Finding::Kind::NotInGroup)
        << "Your user tech is not in the group dialout that may use /dev/ttyUSB0. Add it with "
           "this command, then log out and in again:"
        << "sudo usermod -aG dialout tech";
    // The file lists tech in uucp, but the process groups lack 10, so the user was added after
    // this login began. No command is given.
    QTest::newRow("added, not logged in again")
        << false << "uucp" << QList<uint>{1000} << database << int(Finding::Kind::NeedsNewLogin)
        << "Your user tech is in the group uucp that may use /dev/ttyUSB0, but this login started "
           "before it was added. Log out and in again (or restart the computer)."
        << "";
    // The process already has group 20, so nothing is said even though the device is not usable.
    QTest::newRow("in the group already")
        << false << "dialout" << QList<uint>{1000, 20} << database << -1 << ""
        << "";
    QTest::newRow("usable") << true << "dialout" << QList<uint>{1000} << database << -1 << ""
                            << "";
    // A device owned by group root gets no advice.
    QTest::newRow("root's device") << false << "root" << QList<uint>{1000} << database << -1 << ""
                                   << "";
}

void TstPortDoctor::groupFinding()
{
    QFETCH(bool, usable);
    QFETCH(QString, group);
    QFETCH(QList<uint>, processGroups);
    QFETCH(QString, groupFile);
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(QString, command);
    PortDoctor::DeviceAccess access;
    access.exists = true;
    access.usable = usable;
    access.group = group;
    // Only dialout and uucp get the ids from the database string; any other group here gets 0.
    access.groupId
        = group == QLatin1String("dialout") ? 20 : (group == QLatin1String("uucp") ? 10 : 0);
    const std::optional<Finding> f = PortDoctor::groupFinding(
        QStringLiteral("/dev/ttyUSB0"), access, processGroups, groupFile, QStringLiteral("tech"));
    if (kind < 0) {
        QVERIFY(!f);
        return;
    }
    QVERIFY(f);
    QCOMPARE(int(f->kind), kind);
    QCOMPARE(f->text, text);
    QCOMPARE(f->command, command);
}

void TstPortDoctor::processGroupsFromStatus()
{
    // Gid's first field is the process's own group. Groups lists the extra ones and ends with a
    // trailing space.
    write(proc() + QStringLiteral("/self/status"),
          "Name:\trq73tune\nUid:\t1000\t1000\t1000\t1000\nGid:\t1000\t1000\t1000\t1000\n"
          "FDSize:\t64\nGroups:\t4 24 27 1000 \n");
    // The own group comes first, then the Groups entries without repeating it, so 1000 appears
    // once although both lines hold it.
    QCOMPARE(PortDoctor::processGroups(proc()), (QList<uint>{1000, 4, 24, 27}));
    // The members are the comma-separated last field of the named group's line.
    QCOMPARE(PortDoctor::groupMembers(QStringLiteral("dialout:x:20:anna,tech\n"),
                                      QStringLiteral("dialout")),
             (QStringList{QStringLiteral("anna"), QStringLiteral("tech")}));
}

void TstPortDoctor::vanishedDeviceIsSaid()
{
    PortOpenResult missing;
    missing.error = PortOpenError::NoSuchDevice;
    missing.device = QStringLiteral("/nonexistent/ttyUSB0");
    // true says the device was seen before, so its absence now is reported as vanished.
    const QList<Finding> found = PortDoctor::examine(missing, true, places());
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first().kind, Finding::Kind::Vanished);
    QCOMPARE(found.first().text,
             QStringLiteral("/nonexistent/ttyUSB0 was there and is gone: the cable was unplugged "
                            "or its USB adapter reset. Plug it in again and choose the port "
                            "again; a USB cable may come back under another COM number."));
    // Never there: nothing vanished.
    QVERIFY(PortDoctor::examine(missing, false, places()).isEmpty());
}

QTEST_GUILESS_MAIN(TstPortDoctor)
#include "tst_portdoctor.moc"
