#pragma once

#include <cstdint>

// The tune data window's transmit time. TuneTxTime holds the index of the item it selects, 0 to
// 9 for 1 to 10 seconds; the windows and the command line read it by this one rule.
namespace TxTime {

inline constexpr int Items = 10;
// Item "6": selected at start-up.
inline constexpr std::int32_t StartUpIndex = 5;

// The item a stored TuneTxTime selects: 10 or more is put back to the first item, and a negative
// value (only a damaged file holds one below -1) selects nothing, -1.
constexpr int item(std::int32_t stored)
{
    if (stored >= Items)
        return 0;
    return stored < 0 ? -1 : static_cast<int>(stored);
}

// The transmit time in seconds as the window shows it; 0 when nothing is selected.
constexpr int seconds(std::int32_t stored)
{
    return item(stored) + 1;
}

} // namespace TxTime
