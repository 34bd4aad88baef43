/*
 * Runs one transfer job for the command line and turns its ending into an exit code. start()
 * builds a fresh progress report and job, gives the job the timings, and hands itself to the job
 * as the prompter, so the job's Retry/Cancel question arrives at retryAfterSilence(). When the job
 * finishes, report() runs later from the event loop: it copies a read's words into the caller's
 * image, writes the outcome to standard error and emits finished().
 */
#include "transferrun.h"

#include "transfertexts.h"

#include "climessages.h"
#include "console.h"
#include "portdoctor.h"
#include "progressreport.h"

#include <QCoreApplication>

TransferRun::TransferRun(RadioImage &image, int comPortNumber, std::optional<int> retries,
                         QObject *parent)
    : QObject(parent)
    , m_image(image)
    , m_comPortNumber(comPortNumber)
    , m_retriesLeft(retries)
{}

TransferTimings TransferRun::timingsFromEnvironment()
{
    TransferTimings timings;
    const QString text = qEnvironmentVariable("RQ73_TRANSFER_TIMINGS");
    for (const QString &entry : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList pair = entry.split(QLatin1Char('='));
        bool ok = false;
        // Only an entry with exactly one '=' and a whole number counts:
        // "reply=50,quiet=x,talk=-3,a=b=c" sets only replyTimeoutMs to 50, and an unknown key is
        // passed over.
        const int value = pair.size() == 2 ? pair.at(1).trimmed().toInt(&ok) : 0;
        if (!ok || value < 0)
            continue;
        const QString key = pair.at(0).trimmed();
        if (key == QLatin1String("reply"))
            timings.replyTimeoutMs = value;
        else if (key == QLatin1String("quiet"))
            timings.quietMs = value;
        else if (key == QLatin1String("handover"))
            timings.handOverUs = value;
        else if (key == QLatin1String("talk"))
            timings.talkSilenceMs = value;
    }
    return timings;
}

TransferRun::~TransferRun() = default;

void TransferRun::start(TransferKind kind)
{
    m_kind = kind;
    // The report is told whether standard error is a terminal, so it can tell a live console from
    // a log.
    m_progress = std::make_unique<ProgressReport>(Console::isTerminal(Console::Stream::Err));
    m_job = std::make_unique<TransferJob>(kind, m_comPortNumber, m_image);
    m_job->setTimings(timingsFromEnvironment());
    // The job asks its question through the private TransferPrompter base, which lands in
    // retryAfterSilence().
    m_job->setPrompter(this);
    connect(m_job.get(), &TransferJob::progress, this,
            [this](double fraction) { m_progress->update(fraction); });
    // Reported from the event loop, after the job is done with its signal: whoever hears
    // finished() may start the next transfer or end the program.
    connect(m_job.get(), &TransferJob::finished, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { report(m_job->result()); }, Qt::QueuedConnection);
    });
    m_job->start();
}

void TransferRun::report(const TransferResult &result)
{
    const bool isRead = isReadTransfer(m_kind);
    // The words are copied before the result is looked at, so even a failed read leaves whatever
    // the job holds in m_image.
    if (isRead)
        m_job->copyReadWords(m_image);

    QTextStream &err = Console::err();
    // A port failure ends without closing the progress report and gives PortFailed, not NoAnswer.
    if (result.end == TransferEnd::PortFailed) {
        err << TransferTexts::reselectPort() << '\n' << PortDoctor::explain(result.port) << '\n';
        err.flush();
        emit finished(ExitCode::PortFailed);
        return;
    }
    m_progress->finish();
    if (result.succeeded()) {
        err << (isRead ? TransferTexts::readOk() : TransferTexts::writeOk()) << '\n';
    } else {
        err << tr("The radio did not answer; the transfer was given up.") << '\n'
            << PortDoctor::noAnswerAdvice(result.port.device) << '\n';
        if (!isRead)
            err << tr("The radio may hold part of the new data: write it again before use.")
                << '\n';
    }
    err.flush();
    emit finished(result.succeeded() ? ExitCode::Success : ExitCode::NoAnswer);
}

bool TransferRun::retryAfterSilence(const QString &)
{
    QTextStream &err = Console::err();
    const QString question = TransferTexts::retryQuestion();
    bool retry = false;
    // With a count the answers are given without asking: retries 2 gives Retry, Retry, then
    // Cancel, and 0 cancels at once. Each answer is echoed so a log shows it.
    if (m_retriesLeft) {
        retry = *m_retriesLeft > 0;
        if (retry)
            --*m_retriesLeft;
        err << '\n' << question << ' ' << (retry ? tr("Retry") : tr("Cancel")) << '\n';
        err.flush();
    } else if (Console::isTerminal(Console::Stream::In)) {
        retry = askAtTerminal();
    } else {
        // Nobody can answer: a script must not hang on a question.
        err << '\n' << question << ' ' << tr("Cancel") << '\n';
        err.flush();
    }
    return retry;
}

bool TransferRun::askAtTerminal()
{
    const QString keys = tr("[r = retry, c = cancel]");
    QTextStream &err = Console::err();
    err << '\n' << TransferTexts::retryQuestion() << ' ' << keys << ' ';
    err.flush();
    // Trimmed and lower-cased: "r", "retry" or the translated Retry mean retry, and any other
    // answer, even an empty line, cancels.
    const QString answer = Console::readLine().trimmed().toLower();
    return answer == QLatin1String("r") || answer == QLatin1String("retry")
           || answer == tr("Retry").toLower();
}
