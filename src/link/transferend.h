#pragma once

// How a transfer ended.
enum class TransferEnd {
    Succeeded,
    Cancelled,  // the user gave up at the Retry/Cancel question, or the transfer was cancelled
    PortFailed, // the port could not be opened; nothing was sent
};
