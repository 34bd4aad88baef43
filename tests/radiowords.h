#pragma once

#include "blockplan.h"
#include "radioimage.h"
#include "simulatedradio.h"
#include "transferkind.h"

// Whether the image holds the radio's word at every address a read of kind moves: what a read
// that completed leaves, and one that stopped early does not (the radio's memory differing from
// the image it started with).
inline bool holdsRadioWords(const RadioImage &image, const SimulatedRadio &radio,
                            TransferKind kind)
{
    for (const BlockPlan::Block &block : BlockPlan(kind).blocks()) {
        for (int w = block.firstWord; w < block.firstWord + block.count; ++w) {
            if (image.ReadImageWord(w) != radio.memoryWord(w))
                return false;
        }
    }
    return true;
}
