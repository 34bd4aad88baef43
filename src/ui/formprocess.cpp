/*
 * Runs one TransferJob, a read or a write, in a dialog that shows its progress, its debug frames
 * and its result. The constructor connects the job's debugLine, progress and finished signals and
 * registers the dialog as the job's prompter; the job starts only after the dialog is first shown,
 * from a zero-delay timer. finish reveals Close, queues a port-failure message when the port could
 * not be opened, and on success shows the outcome or the judge's verdict, closing itself when
 * m_closeWhenDone is set. Every close path, through done or the destructor, cancels the job, and
 * the destructor also clears the prompter.
 */
#include "formprocess.h"

#include "appstate.h"
#include "blockplan.h"
#include "formcompare.h"
#include "portdoctor.h"
#include "portopenmessage.h"
#include "radioimage.h"
#include "savelogbutton.h"
#include "transfertexts.h"
#include "twips.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The bar runs from 0 to 1000, so each step is a tenth of a percent.
constexpr int ProgressScale = 1000;
}

// The job is referenced, not owned. Its kind, port and read flag are copied at construction.
FormProcess::FormProcess(TransferJob &job, QWidget *parent)
    : QDialog(parent)
    , m_job(&job)
    , m_kind(job.kind())
    , m_comPortNumber(job.comPortNumber())
    , m_isRead(isReadTransfer(job.kind()))
    , LabelProcess(new QLabel(this))
    , ProgressBar1(new QProgressBar(this))
    , TextShow(new QLineEdit(this))
    , LabelVerdict(new QLabel(this))
    , ListDebug(new QListWidget(this))
    , CommandDetails(new QPushButton(this))
    , CommandClose(new QPushButton(this))
{
    setObjectName(QStringLiteral("FormProcess"));
    LabelProcess->setObjectName(QStringLiteral("LabelProcess"));
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    TextShow->setObjectName(QStringLiteral("TextShow"));
    ListDebug->setObjectName(QStringLiteral("ListDebug"));
    LabelVerdict->setObjectName(QStringLiteral("LabelVerdict"));
    LabelVerdict->setWordWrap(true);
    LabelVerdict->setVisible(false);
    CommandDetails->setObjectName(QStringLiteral("CommandDetails"));
    CommandClose->setObjectName(QStringLiteral("CommandClose"));
    CommandDetails->setText(tr("Show &Differences..."));
    CommandDetails->setAccessibleName(tr("Show Differences"));
    CommandDetails->setAutoDefault(false);
    CommandDetails->setVisible(false);
    CommandClose->setText(tr("&Close"));
    CommandClose->setAccessibleName(tr("Close"));
    // Until the transfer has ended, the window's own close button is the deliberate way out.
    CommandClose->setVisible(false);
    connect(CommandDetails, &QPushButton::clicked, this, &FormProcess::showDetails);
    connect(CommandClose, &QPushButton::clicked, this, &QDialog::accept);

    setWindowTitle(m_isRead ? TransferTexts::readTitle() : TransferTexts::writeTitle());
    // Before the first block the label reads 0%; the "###%" rule applies from then on.
    LabelProcess->setText(TransferTexts::complete() + QStringLiteral("0%"));
    ProgressBar1->setRange(0, ProgressScale);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    TextShow->setReadOnly(true);
    TextShow->setAlignment(Qt::AlignCenter);
    QFont big = TextShow->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 2);
    TextShow->setFont(big);
    TextShow->setVisible(false);
    // Frames are long lines of hex: scroll sideways rather than wrap.
    ListDebug->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ListDebug->setWordWrap(false);
    ListDebug->setTextElideMode(Qt::ElideNone);
    // The newest frame stays in view, also when the list has laid out its lines later or a
    // horizontal scroll bar has taken height from it.
    connect(ListDebug->verticalScrollBar(), &QScrollBar::rangeChanged, ListDebug,
            [this](int, int max) { ListDebug->verticalScrollBar()->setValue(max); });
    QFont mono(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    ListDebug->setFont(mono);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LabelProcess);
    layout->addWidget(ProgressBar1);
    layout->addWidget(TextShow);
    layout->addWidget(LabelVerdict);
    layout->addWidget(ListDebug, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(CommandDetails);
    buttons->addStretch();
    buttons->addWidget(new SaveLogButton(ListDebug, m_comPortNumber, this));
    buttons->addWidget(CommandClose);
    layout->addLayout(buttons);
    // The width is 520 pixels; the height is given in twips and converted at the dialog's vertical
    // logical DPI.
    resize(520, Twips::toPixels(4320, logicalDpiY()));

    connect(&job, &TransferJob::debugLine, this, &FormProcess::addDebugLine);
    connect(&job, &TransferJob::progress, this, [this](double fraction) {
        // Adding 0.5 before truncating rounds to the nearest step. For example, a fraction of
        // 0.4567 gives 456.7 + 0.5 = 457.2, which becomes 457.
        ProgressBar1->setValue(static_cast<int>(fraction * ProgressScale + 0.5));
        LabelProcess->setText(progressText(fraction));
    });
    connect(&job, &TransferJob::finished, this, &FormProcess::finish);
    // The job can call back into this window until the destructor clears the prompter.
    job.setPrompter(this);
}

FormProcess::~FormProcess()
{
    // Cancelling and detaching here keep the job from calling into a destroyed window.
    if (m_job) {
        m_job->cancel();
        m_job->setPrompter(nullptr);
    }
}

QString FormProcess::progressText(double fraction)
{
    return TransferTexts::complete() + progressPercentText(fraction);
}

void FormProcess::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The flag makes later shows of the same dialog leave the transfer alone.
    if (!m_started) {
        m_started = true;
        // Start once the window is on screen, so a port failure's message sits over it.
        QTimer::singleShot(0, this, &FormProcess::startTransfer);
    }
}

void FormProcess::startTransfer()
{
    if (m_job)
        m_job->start();
}

void FormProcess::addDebugLine(const QString &line)
{
    ListDebug->addItem(line);
}

bool FormProcess::retryAfterSilence(const QString &device)
{
    // A hidden window answers "no retry" without asking.
    if (!isVisible())
        return false;
    QMessageBox box(QMessageBox::Critical, QString::fromLatin1(AppState::ApplicationTitle),
                    TransferTexts::retryQuestion(), QMessageBox::Retry | QMessageBox::Cancel, this);
    box.setObjectName(QStringLiteral("RetryQuestion"));
    // The question alone leaves the technician guessing what to check before Retry.
    box.setInformativeText(PortDoctor::noAnswerAdvice(
        device.isEmpty() ? portDeviceName(m_comPortNumber) : device));
    // Only Retry returns true; Cancel or closing the box returns false.
    return box.exec() == QMessageBox::Retry;
}

void FormProcess::finish(const TransferResult &result)
{
    const bool success = result.succeeded();
    m_succeeded = success;
    // Close appears for every outcome, including failures.
    CommandClose->setVisible(true);
    CommandClose->setDefault(true);
    CommandClose->setFocus();
    if (result.end == TransferEnd::PortFailed) {
        // Out of the transfer's own handler: the message is modal.
        QMetaObject::invokeMethod(
            this,
            [this, port = result.port] {
                showPortOpenFailure(this, TransferTexts::reselectPort(), port);
            },
            Qt::QueuedConnection);
    }
    // On failure the result box stays hidden, and only the port message, if queued, follows.
    if (!success)
        return;
    TextShow->setText(m_isRead ? TransferTexts::readOk() : TransferTexts::writeOk());
    // A judge replaces the plain OK headline with its verdict. The differences button appears only
    // when the verdict carries details.
    if (m_judge) {
        m_verdict = m_judge();
        TextShow->setText(m_verdict.headline);
        LabelVerdict->setText(m_verdict.text);
        LabelVerdict->setVisible(true);
        CommandDetails->setVisible(!m_verdict.details.isEmpty());
    }
    // Screen readers get the verdict text when there is one, otherwise the headline shown.
    TextShow->setAccessibleName(m_verdict.text.isEmpty() ? TextShow->text() : m_verdict.text);
    TextShow->setVisible(true);
    if (m_closeWhenDone)
        QMetaObject::invokeMethod(this, &QDialog::accept, Qt::QueuedConnection);
}

void FormProcess::showDetails()
{
    // The comparison window is modal over this dialog and gets its title and the verdict.
    FormCompare form(windowTitle(), m_verdict.text, m_verdict.details, this);
    form.exec();
}

void FormProcess::keyPressEvent(QKeyEvent *event)
{
    // Escape would leave the radio half-written; the window's close button still stops the
    // transfer on purpose.
    if (event->key() == Qt::Key_Escape && m_job && m_job->isActive()) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void FormProcess::done(int result)
{
    // Closing mid-transfer stops it cleanly: the blocks already read stay in the image.
    if (m_job)
        m_job->cancel();
    QDialog::done(result);
}
