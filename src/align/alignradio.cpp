/*
 * Turns the results of transfers and frame sends into the Outcome that a run's done callback
 * receives, so every AlignRadio implementation reports a port failure, a given-up transfer or a
 * lost frame in the same words.
 */
#include "alignradio.h"

#include "portdoctor.h"
#include "transferjob.h"

AlignRadio::Outcome AlignRadio::transferGivenUp(bool read)
{
    Outcome outcome;
    outcome.ok = false;
    outcome.why = read ? tr("The radio did not answer; the read was given up.")
                       : tr("The radio did not answer; the write was given up. The radio may "
                            "hold part of the new data: write it again before use.");
    return outcome;
}

AlignRadio::Outcome
AlignRadio::transferOutcome(const TransferResult &result, bool read,
                            const std::optional<BackupStore::SaveResult> &backup)
{
    // Checked before succeeded(): a failed port is reported as a port fault with PortDoctor's
    // text, not as a radio that did not answer.
    if (result.end == TransferEnd::PortFailed)
        return {false, true, PortDoctor::explain(result.port), QString()};
    if (!result.succeeded())
        return transferGivenUp(read);
    Outcome outcome;
    // A failed backup leaves ok true, since the read itself succeeded; why only warns.
    if (backup && backup->ok())
        outcome.detail = backup->path;
    else if (backup)
        outcome.why = tr("No backup could be written: %1").arg(backup->errorText);
    return outcome;
}

QString AlignRadio::frameNotSent(const QString &device)
{
    return tr("The frame did not leave the port %1.").arg(device);
}

AlignRadio::Outcome AlignRadio::framesSent(int lost, const QString &device)
{
    Outcome outcome;
    outcome.ok = lost == 0;
    outcome.portFault = !outcome.ok;
    if (!outcome.ok)
        outcome.why = tr("a frame did not leave the port %1").arg(device);
    return outcome;
}
