#pragma once

#include <QMetaType>

// The transfers any command can start. The menu, the toolbar and the tune windows' buttons name
// one of these: the direction and the range go together.
enum class TransferKind {
    FullRead,      // words 0 to 275 from the radio: Program menu, toolbar, tune data window
    FullWrite,     // words 0 to 275 to the radio: Program menu, toolbar
    TuneDataWrite, // words 0 to 71 to the radio: the tune data window's write button
    SquelchRead,   // words 128 to 275 from the radio: the squelch tune window
    SquelchWrite,  // words 128 to 275 to the radio: the squelch tune window
};

constexpr bool isReadTransfer(TransferKind kind)
{
    return kind == TransferKind::FullRead || kind == TransferKind::SquelchRead;
}

Q_DECLARE_METATYPE(TransferKind)
