#pragma once

#include "exitcode.h"
#include "transferjob.h"
#include "transferkind.h"
#include "transfertimings.h"

#include <QObject>

#include <memory>

#include <optional>

class ProgressReport;
class RadioImage;

// One transfer of the command line: the transfer job of the window program, its progress on
// standard error, and the window's Retry/Cancel question answered by the --retries count, by the
// technician at a terminal, or else with Cancel. It runs in the program's event loop and says
// how it ended with finished().
class TransferRun : public QObject, private TransferPrompter
{
    Q_OBJECT
public:
    // retries: how many times the question is answered Retry before Cancel; without a count the
    // question is asked at a terminal and answered Cancel anywhere else. A read's words go into
    // image, which must outlive the run.
    TransferRun(RadioImage &image, int comPortNumber, std::optional<int> retries,
                QObject *parent = nullptr);
    ~TransferRun() override;

    void start(TransferKind kind);

    // The product's timings, unless the environment variable RQ73_TRANSFER_TIMINGS changes some
    // of them ("reply=50,quiet=10,handover=350": milliseconds, the hand-over in
    // microseconds). Tests use it so that a silent radio costs milliseconds; entries that are not
    // understood are left at their defaults.
    static TransferTimings timingsFromEnvironment();

signals:
    // Success, NoAnswer or PortFailed; the reason is on standard error by then.
    void finished(ExitCode code);

private:
    bool retryAfterSilence(const QString &device) override;
    bool askAtTerminal();
    void report(const TransferResult &result);

    RadioImage &m_image;
    int m_comPortNumber;
    std::optional<int> m_retriesLeft;
    TransferKind m_kind = TransferKind::FullRead;
    std::unique_ptr<TransferJob> m_job;
    std::unique_ptr<ProgressReport> m_progress;
};
