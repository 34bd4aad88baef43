#pragma once

#include "transferjob.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

// The modal view of one read or write transfer: progress, the debug list of every frame, the
// Retry/Cancel question and the result. The transfer itself is the job, which starts once the
// window is on screen; closing the window mid-transfer cancels it.
class FormProcess : public QDialog, private TransferPrompter
{
    Q_OBJECT
public:
    explicit FormProcess(TransferJob &job, QWidget *parent = nullptr);
    ~FormProcess() override;

    // Whether the transfer finished with every block taken.
    bool succeeded() const { return m_succeeded; }
    // A step of a longer command: the window closes by itself once the transfer succeeded, and
    // stays to show a failure.
    void setCloseWhenDone(bool close)
    {
        m_closeWhenDone = close;
        // Read by anything that drives the window from outside: it needs no answer.
        setProperty("closesWhenDone", close);
    }

    // What a checking read found: shown in place of "Read Data OK", with the lines behind it a
    // button away.
    struct Verdict
    {
        QString headline; // a few words, in place of "Read Data OK"
        QString text;     // the whole sentence beneath it
        QStringList details;
    };
    // A read that checks something: once it succeeds, judge() gives the verdict the window shows
    // before it is closed.
    void setVerdict(std::function<Verdict()> judge) { m_judge = std::move(judge); }

    // The "Complete:" line for a fraction, in the current language.
    static QString progressText(double fraction);

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void startTransfer();
    void addDebugLine(const QString &line);
    bool retryAfterSilence(const QString &device) override;
    void finish(const TransferResult &result);
    void showDetails();

    QPointer<TransferJob> m_job;
    const TransferKind m_kind;
    const int m_comPortNumber;
    std::function<Verdict()> m_judge;
    Verdict m_verdict;
    const bool m_isRead;
    bool m_succeeded = false;
    bool m_started = false;
    bool m_closeWhenDone = false;

    QLabel *LabelProcess;
    QProgressBar *ProgressBar1;
    QLineEdit *TextShow;
    QLabel *LabelVerdict;
    QListWidget *ListDebug;
    QPushButton *CommandDetails;
    QPushButton *CommandClose;
};
