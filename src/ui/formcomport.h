#pragma once

#include "portprobe.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Picks the COM port of the programming cable among the ports that can be opened now. It stores
// nothing: the caller takes portInUse() and stores chosenPort().
class FormComPort : public QDialog
{
    Q_OBJECT
public:
    // portInUse: the port the program uses now.
    explicit FormComPort(int portInUse, QWidget *parent = nullptr);

    // The port to use from now on: the one chosen with OK; without a choice, the port in use,
    // or the first one listed when the port in use is gone (for this run, not to be stored).
    int portInUse() const { return m_portInUse; }
    // The port chosen with OK, to be stored; 0 when nothing was chosen.
    int chosenPort() const { return m_chosenPort; }

    void CommandOK_Click();
    void CommandCancel_Click();
    // Probes the ports again, for a cable plugged in while the dialog is open.
    void CommandRefresh_Click();
    // Says for every port whose device is there why it can or cannot be opened, and what is
    // wrong on the machine (an adapter without a driver), with the commands that fix it.
    void CommandCheck_Click();

    // Lists the ports of a probe and selects the entry by the dialog's rule; preferred is the
    // number to keep selected when it is still listed (0: the port in use).
    void showPorts(const PortProbe &probe, int preferred = 0);

    // What the detail label says about a port the system may know more of, in the current
    // language.
    static QString detailText(const PortDetails &details);

    static constexpr int HighestPort = 99;

private:
    void showDevice();

    int m_portInUse = 0;
    int m_chosenPort = 0;
    PortProbe m_probe;
    QLabel *LabelComPort;
    QComboBox *ComboComPort;
    QPushButton *CommandRefresh;
    QLabel *LabelDevice;
    QLabel *LabelPortDetails;
    QLabel *LabelAdvice;
    QLineEdit *TextAccessCommand;
    QLabel *LabelCheck;
    QPushButton *CommandCheck;
    QPlainTextEdit *TextCheck;
    QPushButton *CommandOK;
    QPushButton *CommandCancel;
};
