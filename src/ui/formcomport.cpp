/*
 * Lists the serial ports a PortProbe found, shows the device, system details and access advice for
 * the selected one, and records the technician's choice on OK. The constructor builds the widgets
 * and grid, runs a first probe through showPorts, then wires the buttons and the combo box.
 * m_probe keeps the last probe, read by showDevice for the selected port and by CommandCheck_Click
 * for the ports it lists. m_portInUse can change twice: when showPorts falls back to another port
 * because the one in use is gone, and when OK takes the selection.
 */
#include "formcomport.h"

#include "portdoctor.h"
#include "portopen.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>

// Every widget is created with the dialog as parent, so Qt deletes them together with it.
FormComPort::FormComPort(int portInUse, QWidget *parent)
    : QDialog(parent)
    , m_portInUse(portInUse)
    , LabelComPort(new QLabel(this))
    , ComboComPort(new QComboBox(this))
    , CommandRefresh(new QPushButton(this))
    , LabelDevice(new QLabel(this))
    , LabelPortDetails(new QLabel(this))
    , LabelAdvice(new QLabel(this))
    , TextAccessCommand(new QLineEdit(this))
    , LabelCheck(new QLabel(this))
    , CommandCheck(new QPushButton(this))
    , TextCheck(new QPlainTextEdit(this))
    , CommandOK(new QPushButton(this))
    , CommandCancel(new QPushButton(this))
{
    // Fixed object names let findChild reach each widget by name.
    setObjectName(QStringLiteral("FormComPort"));
    LabelComPort->setObjectName(QStringLiteral("LabelComPort"));
    ComboComPort->setObjectName(QStringLiteral("ComboComPort"));
    CommandRefresh->setObjectName(QStringLiteral("CommandRefresh"));
    LabelDevice->setObjectName(QStringLiteral("LabelDevice"));
    LabelPortDetails->setObjectName(QStringLiteral("LabelPortDetails"));
    LabelAdvice->setObjectName(QStringLiteral("LabelAdvice"));
    TextAccessCommand->setObjectName(QStringLiteral("TextAccessCommand"));
    LabelCheck->setObjectName(QStringLiteral("LabelCheck"));
    CommandCheck->setObjectName(QStringLiteral("CommandCheck"));
    TextCheck->setObjectName(QStringLiteral("TextCheck"));
    CommandOK->setObjectName(QStringLiteral("CommandOK"));
    CommandCancel->setObjectName(QStringLiteral("CommandCancel"));

    setWindowTitle(tr("Set COM"));
    LabelComPort->setText(tr("Comm Port"));
    CommandRefresh->setText(tr("&Refresh"));
    LabelCheck->setText(tr("Check result"));
    CommandCheck->setText(tr("C&heck Ports"));
    CommandOK->setText(tr("&OK"));
    CommandCancel->setText(tr("&Cancel"));
    // Enter accepts the dialog with whatever port is selected.
    CommandOK->setDefault(true);
    LabelComPort->setBuddy(ComboComPort);

    ComboComPort->setAccessibleName(tr("Comm Port"));
    CommandRefresh->setAccessibleName(tr("Refresh the list of ports"));
    LabelDevice->setAccessibleName(tr("Device of the selected port"));
    LabelPortDetails->setAccessibleName(tr("What the system reports about the selected port"));
    LabelAdvice->setAccessibleName(tr("Advice"));
    TextAccessCommand->setAccessibleName(tr("Command that grants access to serial ports"));
    LabelCheck->setAccessibleName(tr("Check result"));
    CommandCheck->setAccessibleName(tr("Check why ports cannot be opened"));
    TextCheck->setAccessibleName(tr("Check result"));
    CommandOK->setAccessibleName(tr("OK"));
    CommandCancel->setAccessibleName(tr("Cancel"));

    // Texts the technician may want to copy into a search or a terminal: normal colour, and
    // selectable with the mouse and the keyboard.
    const Qt::TextInteractionFlags selectable
        = Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard;
    // Plain text, so a device name or description containing markup characters is shown exactly as
    // the system reports it.
    for (QLabel *label : {LabelDevice, LabelPortDetails, LabelAdvice}) {
        label->setTextInteractionFlags(selectable);
        label->setTextFormat(Qt::PlainText);
    }
    LabelAdvice->setWordWrap(true);
    LabelDevice->setWordWrap(true);
    LabelAdvice->setBuddy(TextAccessCommand);
    // The command is copied as a whole, so it sits in a box of its own that never breaks it.
    TextAccessCommand->setReadOnly(true);
    TextAccessCommand->setText(PortProbe::accessCommand());
    const QFontMetrics metrics(TextAccessCommand->font());
    // The width is the command's own advance plus four frame widths plus two average characters.
    // For example, a 300-pixel command with a 1-pixel frame and 7-pixel characters gets 300 + 4 +
    // 14 = 318 pixels, so the whole command shows without scrolling.
    TextAccessCommand->setMinimumWidth(metrics.horizontalAdvance(TextAccessCommand->text())
                                       + 4 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth)
                                       + metrics.averageCharWidth() * 2);
    LabelCheck->setBuddy(TextCheck);
    // Read-only but selectable: the commands in it are meant to be copied into a terminal.
    TextCheck->setReadOnly(true);
    TextCheck->setMinimumHeight(metrics.lineSpacing() * 6);
    // The check area stays hidden until Check Ports is pressed.
    LabelCheck->setVisible(false);
    TextCheck->setVisible(false);

    // Rows 1 to 6 span all three columns. Column 1 stretches so the combo box takes extra width,
    // and row 6 stretches so the check text takes extra height.
    auto *grid = new QGridLayout(this);
    grid->addWidget(LabelComPort, 0, 0);
    grid->addWidget(ComboComPort, 0, 1);
    grid->addWidget(CommandRefresh, 0, 2);
    grid->addWidget(LabelDevice, 1, 0, 1, 3);
    grid->addWidget(LabelPortDetails, 2, 0, 1, 3);
    grid->addWidget(LabelAdvice, 3, 0, 1, 3);
    grid->addWidget(TextAccessCommand, 4, 0, 1, 3);
    grid->addWidget(LabelCheck, 5, 0, 1, 3);
    grid->addWidget(TextCheck, 6, 0, 1, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(CommandCheck);
    buttons->addStretch();
    buttons->addWidget(CommandOK);
    buttons->addWidget(CommandCancel);
    grid->addLayout(buttons, 7, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(6, 1);
    setMinimumWidth(420);

    // The first fill happens before currentIndexChanged is connected; showPorts calls showDevice
    // itself at its end.
    showPorts(PortProbe::run());

    connect(ComboComPort, &QComboBox::currentIndexChanged, this, &FormComPort::showDevice);
    connect(CommandRefresh, &QPushButton::clicked, this, &FormComPort::CommandRefresh_Click);
    connect(CommandCheck, &QPushButton::clicked, this, &FormComPort::CommandCheck_Click);
    connect(CommandOK, &QPushButton::clicked, this, &FormComPort::CommandOK_Click);
    connect(CommandCancel, &QPushButton::clicked, this, &FormComPort::CommandCancel_Click);
}

void FormComPort::showPorts(const PortProbe &probe, int preferred)
{
    // The stored probe is what showDevice and Check Ports read afterwards.
    m_probe = probe;
    {
        // The blocker keeps clear and addItem from firing showDevice on a half-filled list. Each
        // item carries its port number as data, which later handlers read back.
        const QSignalBlocker quiet(ComboComPort);
        ComboComPort->clear();
        for (const int n : probe.ports)
            ComboComPort->addItem(QStringLiteral("COM%1").arg(n), n);
        // A preferred number of 0 or less, or one no longer listed, gives -1 and falls to
        // PortChoice. For example, with ports {3, 5, 7}, preferred 5 selects index 1, while
        // preferred 4 leaves the choice to the port in use.
        const qsizetype kept = preferred > 0 ? probe.ports.indexOf(preferred) : -1;
        if (kept >= 0) {
            ComboComPort->setCurrentIndex(static_cast<int>(kept));
        } else {
            const PortChoice choice = PortChoice::choose(probe.ports, m_portInUse);
            // With a negative index from choose, the combo box's selection and m_portInUse are
            // left as they are.
            if (choice.index >= 0) {
                ComboComPort->setCurrentIndex(choice.index);
                // The port in use is gone: the first one is used for this run, without being
                // stored.
                m_portInUse = choice.comPortNumber;
            }
        }
    }
    // The advice and the access command appear only when the probe reports that some port refused
    // to open.
    const bool refused = probe.someRefused;
    LabelAdvice->setText(refused ? PortProbe::refusedAdvice() : QString());
    LabelAdvice->setVisible(refused);
    TextAccessCommand->setVisible(refused);
    // Called directly because the blocker suppressed the index signal.
    showDevice();
}

// Adds one line per non-empty field, in the order description, maker, USB ID. For example, details
// with only a manufacturer give the single line "Maker: …".
QString FormComPort::detailText(const PortDetails &details)
{
    if (details.isEmpty())
        return tr("The system reports nothing more about this port.");
    QStringList lines;
    if (!details.description.isEmpty())
        lines << tr("Description: %1").arg(details.description);
    if (!details.manufacturer.isEmpty())
        lines << tr("Maker: %1").arg(details.manufacturer);
    if (const QString id = details.usbIdText(); !id.isEmpty())
        lines << tr("USB vendor:product ID: %1").arg(id);
    return lines.join(QLatin1Char('\n'));
}

void FormComPort::showDevice()
{
    // An empty combo box yields an invalid QVariant, so toInt gives 0 and the no-port branch runs.
    const int n = ComboComPort->currentData().toInt();
    if (n > 0) {
        // When the probe recorded no device for n, the name portDeviceName derives from the number
        // is shown. A port absent from details gives default PortDetails, which detailText reports
        // as "nothing more".
        LabelDevice->setText(m_probe.devices.value(n, portDeviceName(n)));
        LabelPortDetails->setText(detailText(m_probe.details.value(n)));
        LabelPortDetails->setVisible(true);
        return;
    }
    // An empty list would leave the technician guessing; say what can be done about it.
    LabelDevice->setText(PortProbe::noPortAdvice());
    LabelPortDetails->clear();
    LabelPortDetails->setVisible(false);
}

void FormComPort::CommandRefresh_Click()
{
    // Passing the current number keeps the same port selected after the refresh if it is still
    // listed; with an empty list it passes 0 and the port-in-use rule applies.
    showPorts(PortProbe::run(), ComboComPort->currentData().toInt());
}

void FormComPort::CommandCheck_Click()
{
    const PortDoctor::Places places = PortDoctor::Places::system();
    // A port the list still shows but whose device is gone was unplugged since it was listed.
    QList<PortDoctor::Finding> found;
    // Ports with no recorded device are skipped, since there is no path to test.
    for (const int n : std::as_const(m_probe.ports)) {
        const QString device = m_probe.devices.value(n);
        if (!device.isEmpty() && !QFileInfo::exists(device))
            found << PortDoctor::vanishedFinding(device);
    }
    found << PortDoctor::machineFindings(places);
    // The findings collected so far are joined with checkPorts run over the stored port map and
    // the system places.
    QString text
        = PortDoctor::checkText(PortDoctor::checkPorts(PortMap::load(), {}, places), found);
    if (text.isEmpty())
        text = PortProbe::noPortAdvice();
    // Tabs line the columns up in a terminal; here they would only look like gaps.
    TextCheck->setPlainText(text.trimmed().replace(QLatin1Char('\t'), QLatin1String("  ")));
    LabelCheck->setVisible(true);
    TextCheck->setVisible(true);
}

void FormComPort::CommandOK_Click()
{
    // With nothing listed there is nothing to choose: the port stays as it is.
    if (const int n = ComboComPort->currentData().toInt(); n > 0) {
        m_chosenPort = n;
        m_portInUse = n;
    }
    accept();
}

void FormComPort::CommandCancel_Click()
{
    // Cancel does not undo a fallback that showPorts already put in m_portInUse.
    reject();
}
