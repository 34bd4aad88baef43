// The COM port dialog: the ports it lists, Refresh, and what it tells about the selected port,
// with simulated radios registered as COM ports in settings of the test's own.

#include "appstate.h"
#include "formcomport.h"
#include "portprobe.h"
#include "settingsstore.h"
#include "simulatedradio.h"
#include "testsettings.h"
#include "translations.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Every COM number leads nowhere unless a radio claims it, so the machine's own ports never
// appear in a list.
void mapAllPortsNowhere()
{
    // Opens the same store the dialog reads, which initTestCase has pointed at the temporary
    // folder.
    QSettings settings = SettingsStore::openSettings();
    // An empty key removes every entry of the current group, so a stored ComPort or other key left
    // by the previous test function is gone before the map is rebuilt.
    settings.remove(QString());
    // COM1 to COM99 each get a path that cannot exist; a SimulatedRadio registered afterwards
    // replaces its own number's entry, so only those numbers lead to a device.
    for (int n = 1; n <= 99; ++n)
        settings.setValue(QStringLiteral("Ports/COM%1").arg(n),
                          QStringLiteral("/nonexistent/rq73-comport-test%1").arg(n));
    // Written to disk now, so the dialog built later in the test reads this map and not an older
    // file.
    settings.sync();
}

// Item texts of the combo box in display order, so whole lists can be compared with one QCOMPARE.
QStringList entries(const QComboBox *combo)
{
    QStringList list;
    for (int i = 0; i < combo->count(); ++i)
        list << combo->itemText(i);
    return list;
}

// Builds the dialog for one test and finds its widgets by object name; these strings must stay in
// step with the object names the form gives its widgets.
struct Dialog
{
    // Owned here, so the dialog and all its child widgets are deleted when the Dialog goes out of
    // scope at the end of each test.
    std::unique_ptr<FormComPort> form;
    QComboBox *combo = nullptr;
    QLabel *device = nullptr;
    QLabel *details = nullptr;

    // comPortNumber is the port in use when the dialog opens; the tests expect that entry to be
    // selected whenever it is listed.
    explicit Dialog(int comPortNumber)
    {
        form = std::make_unique<FormComPort>(comPortNumber);
        combo = form->findChild<QComboBox *>(QStringLiteral("ComboComPort"));
        device = form->findChild<QLabel *>(QStringLiteral("LabelDevice"));
        details = form->findChild<QLabel *>(QStringLiteral("LabelPortDetails"));
    }
    // Finds any other widget by type and object name, for controls only one test uses.
    template<typename T> T *child(const char *name) const
    {
        return form->findChild<T *>(QString::fromLatin1(name));
    }
};

} // namespace

class TstComPort : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listsTheRadiosWithTheirDevices_data();
    void listsTheRadiosWithTheirDevices();
    void refreshPicksUpARadioThatAppeared();
    void refreshKeepsTheChosenEntry();
    void detailText_data();
    void detailText();
    void refusedPortsShowTheCommandWhole_data();
    void refusedPortsShowTheCommandWhole();
    void checkNamesWhatHoldsThePort_data();
    void checkNamesWhatHoldsThePort();
    void checkSaysAListedPortWentAway();
    void everyControlIsNamed_data();
    void everyControlIsNamed();

private:
    // Switches the application's catalogue; a test that sets Chinese relies on cleanup to switch
    // back.
    void setEnglish(bool english) { QVERIFY(m_translations.apply(english)); }

    // Holds the isolated settings for the whole run, so it must outlive every test function, since
    // the store's path points into it.
    QTemporaryDir m_dir;
    Translations m_translations;
};

void TstComPort::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Points the settings store at this folder, so the tests never read or change the user's own
    // settings.
    isolateSettings(m_dir.path());
}

void TstComPort::init()
{
    // Runs before every test function and every data row, so each starts from the nowhere map with
    // no port claimed.
    mapAllPortsNowhere();
}

void TstComPort::cleanup()
{
    // Runs after each test function, so a Chinese row never leaves the next test reading Chinese
    // texts.
    setEnglish(true);
}

void TstComPort::listsTheRadiosWithTheirDevices_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("nothingMore");
    QTest::addColumn<QString>("refresh");
    // Each row pairs the language with the texts the dialog must show in it.
    QTest::newRow("English") << true << "The system reports nothing more about this port."
                             << "&Refresh";
    QTest::newRow("Chinese") << false << "系统没有提供此端口的更多信息。"
                             << "刷新(&R)";
}

void TstComPort::listsTheRadiosWithTheirDevices()
{
    QFETCH(bool, english);
    QFETCH(QString, nothingMore);
    QFETCH(QString, refresh);
    setEnglish(english);
    // Two radios whose numbers sort differently as text and as numbers: by characters "COM12"
    // comes before "COM3", so the expected list shows entries are ordered by port number.
    SimulatedRadio low, high;
    QVERIFY(low.registerAsComPort(3));
    QVERIFY(high.registerAsComPort(12));

    // Opened with 12 in use, so COM12 must be selected although it is the second entry.
    Dialog d(12);
    QCOMPARE(entries(d.combo), QStringList({"COM3", "COM12"}));
    QCOMPARE(d.combo->currentText(), QStringLiteral("COM12"));
    QCOMPARE(d.device->text(), high.devicePath());
    // A pseudo-terminal has no description, maker or USB id; the label says so.
    QCOMPARE(d.details->text(), nothingMore);
    QVERIFY(!d.details->isHidden());
    QCOMPARE(d.child<QPushButton>("CommandRefresh")->text(), refresh);

    // Choosing another entry updates the device and details labels at once, without Refresh.
    d.combo->setCurrentIndex(0);
    QCOMPARE(d.device->text(), low.devicePath());
    QCOMPARE(d.details->text(), nothingMore);
    // Listing opened and closed the ports without a byte.
    QVERIFY(low.receivedBytes().isEmpty());
    QVERIFY(high.receivedBytes().isEmpty());
}

void TstComPort::refreshPicksUpARadioThatAppeared()
{
    // ComPort 4 is stored, yet under the nowhere map nothing answers on COM4.
    QVERIFY(SettingsStore::WriteRegistryText(QStringLiteral("ComPort"), QStringLiteral("4")));
    Dialog d(4);
    // With no port that can be opened, the list is empty, the device label explains why and the
    // details label is hidden.
    QCOMPARE(d.combo->count(), 0);
    QVERIFY(d.device->text().startsWith(QStringLiteral("No port can be opened now.")));
    QVERIFY(d.details->isHidden());

    // The cable is plugged in while the dialog is open.
    SimulatedRadio radio;
    QVERIFY(radio.registerAsComPort(7));
    // Refresh probes the ports again, so the radio registered after the dialog opened now appears.
    d.child<QPushButton>("CommandRefresh")->click();
    QCOMPARE(entries(d.combo), QStringList({"COM7"}));
    QCOMPARE(d.combo->currentText(), QStringLiteral("COM7"));
    QCOMPARE(d.device->text(), radio.devicePath());
    QVERIFY(!d.details->isHidden());
    // As when the dialog opens: the port in use is not listed, so the first entry is used for
    // this run, and only OK chooses it, to be stored by the caller.
    QCOMPARE(d.form->portInUse(), 7);
    QCOMPARE(d.form->chosenPort(), 0);
    d.child<QPushButton>("CommandOK")->click();
    QCOMPARE(d.form->chosenPort(), 7);
    QCOMPARE(d.form->portInUse(), 7);
    // The stored setting is still 4: the dialog reports the choice through chosenPort and leaves
    // writing it to the caller.
    QCOMPARE(SettingsStore::ReadRegistryText(QStringLiteral("ComPort")), QStringLiteral("4"));
}

void TstComPort::refreshKeepsTheChosenEntry()
{
    // Kept in a unique_ptr so the radio can be destroyed mid-test, which makes its port disappear.
    auto first = std::make_unique<SimulatedRadio>();
    QVERIFY(first->registerAsComPort(9));
    Dialog d(9);
    QCOMPARE(entries(d.combo), QStringList({"COM9"}));

    // A port with a lower number appears: the chosen entry stays chosen.
    SimulatedRadio second;
    QVERIFY(second.registerAsComPort(2));
    d.child<QPushButton>("CommandRefresh")->click();
    QCOMPARE(entries(d.combo), QStringList({"COM2", "COM9"}));
    // After Refresh COM9 keeps the selection although COM2 is now at index 0.
    QCOMPARE(d.combo->currentText(), QStringLiteral("COM9"));
    QCOMPARE(d.device->text(), first->devicePath());

    // The chosen one goes away: the dialog's rule picks the first entry.
    first.reset();
    d.child<QPushButton>("CommandRefresh")->click();
    QCOMPARE(entries(d.combo), QStringList({"COM2"}));
    QCOMPARE(d.combo->currentText(), QStringLiteral("COM2"));
    QCOMPARE(d.device->text(), second.devicePath());
    // The port in use follows the fallback to COM2.
    QCOMPARE(d.form->portInUse(), 2);
}

void TstComPort::detailText_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("maker");
    QTest::addColumn<int>("vendor"); // -1: not known
    QTest::addColumn<int>("product");
    QTest::addColumn<QString>("text");
    // Each row gives what the system might report about a port and the text expected; empty or
    // unknown parts leave their line out and the remaining lines are joined by newlines.
    QTest::newRow("USB cable") << true << "USB-Serial Controller"
                               << "Prolific Technology Inc." << 0x067b << 0x2303
                               << "Description: USB-Serial Controller\n"
                                  "Maker: Prolific Technology Inc.\n"
                                  "USB vendor:product ID: 067b:2303";
    QTest::newRow("USB cable, Chinese") << false << "FT232R USB UART"
                                        << "FTDI" << 0x0403 << 0x6001
                                        << "描述：FT232R USB UART\n"
                                           "制造商：FTDI\n"
                                           "USB 厂商:产品 ID：0403:6001";
    QTest::newRow("built-in port") << true << "16550A-compatible COM port"
                                   << "" << -1 << -1 << "Description: 16550A-compatible COM port";
    // Half an id says nothing an installer could look up.
    QTest::newRow("vendor only") << true << ""
                                 << "Silicon Labs" << 0x10c4 << -1 << "Maker: Silicon Labs";
    QTest::newRow("nothing known")
        << true << ""
        << "" << -1 << -1 << "The system reports nothing more about this port.";
}

void TstComPort::detailText()
{
    QFETCH(bool, english);
    QFETCH(QString, description);
    QFETCH(QString, maker);
    QFETCH(int, vendor);
    QFETCH(int, product);
    QFETCH(QString, text);
    setEnglish(english);
    PortDetails details;
    details.description = description;
    details.manufacturer = maker;
    // A negative column value leaves the id unset, as for a port with no USB id.
    if (vendor >= 0)
        details.vendorId = static_cast<quint16>(vendor);
    if (product >= 0)
        details.productId = static_cast<quint16>(product);
    // detailText is static, so the text is tested without opening a dialog; ids print as four
    // lowercase hex digits, 0x067b giving 067b.
    QCOMPARE(FormComPort::detailText(details), text);
}

void TstComPort::refusedPortsShowTheCommandWhole_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("advice");
    QTest::newRow("English") << true
                             << "Some ports refused access. On Linux, add your user to the "
                                "dialout group with this command, then log out and in again:";
    QTest::newRow("Chinese") << false
                             << "部分端口拒绝访问。在 Linux 上，请用下面的命令把用户加入 dialout "
                                "组，然后注销并重新登录：";
}

void TstComPort::refusedPortsShowTheCommandWhole()
{
    QFETCH(bool, english);
    QFETCH(QString, advice);
    setEnglish(english);
    // No radio is registered, so no port can be opened and nothing was refused.
    Dialog d(1);
    auto *label = d.child<QLabel>("LabelAdvice");
    auto *command = d.child<QLineEdit>("TextAccessCommand");
    // Nothing refused here: no advice.
    QVERIFY(label->isHidden());
    QVERIFY(command->isHidden());

    // A device that exists but may not be used, as for a user outside the dialout group.
    PortProbe refused;
    refused.someRefused = true;
    // A hand-made probe result with only someRefused set: no ports are listed, yet the advice must
    // appear.
    d.form->showPorts(refused);
    // isVisible is true only for a shown window, unlike !isHidden, so the form is shown and the
    // test waits until the window system has exposed it.
    d.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(d.form.get()));
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), advice);
    QVERIFY(d.device->text().startsWith(english ? QStringLiteral("No port can be opened now.")
                                                : QStringLiteral("当前没有可以打开的端口。")));
    // Normal text that can be selected, not a greyed-out hint.
    for (const QLabel *l : {label, d.device}) {
        // Both labels use the form's normal text colour in active and inactive windows alike, not
        // a dimmed one.
        QCOMPARE(l->palette().color(QPalette::Active, QPalette::WindowText),
                 d.form->palette().color(QPalette::Active, QPalette::WindowText));
        QCOMPARE(l->palette().color(QPalette::Inactive, QPalette::WindowText),
                 d.form->palette().color(QPalette::Inactive, QPalette::WindowText));
    }
    QVERIFY(label->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    QVERIFY(d.device->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));

    // The command in one piece, on one line, to copy as it is.
    QVERIFY(command->isVisible());
    QVERIFY(command->isReadOnly());
    QCOMPARE(command->text(), QStringLiteral("sudo usermod -aG dialout \"$USER\""));
    // The command's width in its own font is less than the box's, so it shows whole without
    // scrolling.
    QVERIFY(QFontMetrics(command->font()).horizontalAdvance(command->text())
            < command->contentsRect().width());
    // Selecting all yields exactly the command text, so a copy takes the full command.
    command->selectAll();
    QCOMPARE(command->selectedText(), command->text());
}

void TstComPort::checkNamesWhatHoldsThePort_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("opens");
    QTest::addColumn<QString>("holder");
    // opens is the status word for a port that can be opened; holder takes the process id as %1
    // and the device path as %2, and starts with four spaces.
    QTest::newRow("English") << true << "can be opened"
                             << "    The program sleep (process %1) has %2 open. Close it: two "
                                "programs on one port take each other's bytes.";
    QTest::newRow("Chinese") << false << "可以打开"
                             << "    程序 sleep（进程 %1）打开了 %2。请关闭它：两个程序使用同一个"
                                "串口会互相抢走数据。";
}

// Another program on the bench keeps the cable's device open (here a process whose input is the
// device); the check names it, and never the dialog's own process, which holds the simulated
// radio's side.
void TstComPort::checkNamesWhatHoldsThePort()
{
    QFETCH(bool, english);
    QFETCH(QString, opens);
    QFETCH(QString, holder);
    setEnglish(english);
    SimulatedRadio radio;
    QVERIFY(radio.registerAsComPort(5));
    // sleep with the device as its standard input keeps the device open for up to 600 seconds
    // while the dialog checks.
    QProcess other;
    other.setStandardInputFile(radio.devicePath());
    other.start(QStringLiteral("sleep"), {QStringLiteral("600")});
    QVERIFY(other.waitForStarted());
    // Kills and reaps sleep whenever the test function returns, including an early return from a
    // failed QVERIFY, so no child process outlives the test.
    const auto stop = qScopeGuard([&other] {
        other.kill();
        other.waitForFinished();
    });
    Dialog d(5);
    auto *text = d.child<QPlainTextEdit>("TextCheck");
    // The check output stays hidden until Check is clicked.
    QVERIFY(text->isHidden());
    d.child<QPushButton>("CommandCheck")->click();
    QVERIFY(!text->isHidden());
    QVERIFY(!d.child<QLabel>("LabelCheck")->isHidden());
    const QStringList lines = text->toPlainText().split(QLatin1Char('\n'));
    QVERIFY2(lines.size() >= 2, qPrintable(text->toPlainText()));
    // The first line is the port, the device and its status separated by two spaces; the second
    // names the other process by name and id.
    QCOMPARE(lines.at(0), QStringLiteral("COM5  %1  %2").arg(radio.devicePath(), opens));
    QCOMPARE(lines.at(1), holder.arg(other.processId()).arg(radio.devicePath()));
    // The test program's own name must not appear, since it holds the radio's side of the pair.
    QVERIFY2(!text->toPlainText().contains(QStringLiteral("tst_comport")),
             qPrintable(text->toPlainText()));
    // Checking must send nothing to the radio.
    QVERIFY(radio.receivedBytes().isEmpty());
}

// The cable is pulled after the list was made: its device is gone when the check runs.
void TstComPort::checkSaysAListedPortWentAway()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // An ordinary empty file stands at the device path while the list is made.
    const QString device = dir.filePath(QStringLiteral("ttyUSB0"));
    QFile stand(device);
    QVERIFY(stand.open(QIODevice::WriteOnly));
    stand.close();
    Dialog d(33);
    // The probe result is built by hand, listing COM33 with that path, so no real probing is
    // involved.
    PortProbe listed;
    listed.ports = {33};
    listed.devices.insert(33, device);
    d.form->showPorts(listed);
    // Removed after the list was shown and before Check, as when a cable is pulled.
    QVERIFY(QFile::remove(device));

    d.child<QPushButton>("CommandCheck")->click();
    const QString text = d.child<QPlainTextEdit>("TextCheck")->toPlainText();
    // The message opens with the device path and what to do next.
    QVERIFY2(text.startsWith(
                 QStringLiteral("%1 was there and is gone: the cable was unplugged or its USB "
                                "adapter reset. Plug it in again and choose the port again; a USB "
                                "cable may come back under another COM number.")
                     .arg(device)),
             qPrintable(text));
}

void TstComPort::everyControlIsNamed_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("refreshName");
    QTest::newRow("English") << true << "Refresh the list of ports";
    QTest::newRow("Chinese") << false << "刷新端口列表";
}

void TstComPort::everyControlIsNamed()
{
    QFETCH(bool, english);
    QFETCH(QString, refreshName);
    setEnglish(english);
    SimulatedRadio radio;
    QVERIFY(radio.registerAsComPort(5));
    Dialog d(5);
    // A real probe with someRefused added, so the advice label and command box are shown too and
    // counted among the controls.
    PortProbe refused = PortProbe::run();
    refused.someRefused = true;
    d.form->showPorts(refused);

    QCOMPARE(d.child<QPushButton>("CommandRefresh")->accessibleName(), refreshName);
    // The port label is named through its buddy, the combo box, and so is skipped in the loop
    // below.
    QCOMPARE(d.child<QLabel>("LabelComPort")->buddy(), d.combo);
    QCOMPARE(d.child<QLabel>("LabelAdvice")->buddy(), d.child<QLineEdit>("TextAccessCommand"));
    // The combo box's own parts are not the dialog's; the label names its box.
    const QList<QWidget *> controls = d.form->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    QCOMPARE(d.child<QLabel>("LabelCheck")->buddy(), d.child<QPlainTextEdit>("TextCheck"));
    // The dialog has 12 direct child widgets; adding or removing a control changes this count.
    QCOMPARE(controls.size(), 12);
    for (QWidget *w : controls) {
        if (w->objectName() == QLatin1String("LabelComPort"))
            continue;
        // Every other control needs an accessible name; on failure its object name is printed to
        // show which one lacks it.
        QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
        // Named in the dialog's language.
        if (!english)
            QVERIFY2(w->accessibleName().contains(QRegularExpression(QStringLiteral("\\p{Han}"))),
                     qPrintable(w->objectName() + QLatin1Char(' ') + w->accessibleName()));
    }
}

// Creates the QApplication that the dialog's widgets need and runs each test slot in declaration
// order.
QTEST_MAIN(TstComPort)
#include "tst_comport.moc"
