#include "alignradio.h"

AlignRadio::Outcome AlignRadio::transferGivenUp(bool read)
{
    Outcome outcome;
    outcome.ok = false;
    outcome.why = read ? tr("The radio did not answer; the read was given up.")
                       : tr("The radio did not answer; the write was given up. The radio may "
                            "hold part of the new data: write it again before use.");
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
