/*
 * Splits a transfer's words into the blocks the radio moves: firstBlock() opens the range, and
 * advance() takes each accepted block to the next start past the gaps, with its size, its progress
 * fraction and whether the range is done. blocks() runs the same chain ahead, and
 * progressPercentText() turns a fraction into the shown percentage.
 */
#include "blockplan.h"

#include "imagemap.h"
#include "radioimage.h"

#include <QtMath>

#include <algorithm>

namespace {
// The radio's own block sizes: up to 32 words, 30 in the squelch table's runs.
constexpr int MaxWords = 32;
constexpr int SquelchRunWords = 30;
} // namespace

BlockPlan::BlockPlan(Range range)
    : m_range(range)
{}

BlockPlan::BlockPlan(TransferKind kind)
    : m_range(rangeOf(kind))
{}

BlockPlan::Block BlockPlan::firstBlock() const
{
    if (m_range == Range::Squelch)
        return {ImageMap::SquelchTable.first, SquelchRunWords};
    // Full and tune data ranges open with word 0 alone, so the next block starts after the first
    // gap, at word 16.
    return {ImageMap::FreqAdjustWord, 1};
}

int BlockPlan::LastWord() const
{
    return m_range == Range::TuneData ? ImageMap::LastTuneDataWord : ImageMap::LastTransferredWord;
}

double BlockPlan::progressFraction(int nextWord) const
{
    constexpr int squelchFirst = ImageMap::SquelchTable.first;
    // Squelch progress counts from word 128: after the first block nextWord is 158, giving 30 /
    // 147, about 0.20.
    const double fraction
        = m_range == Range::Squelch
              ? double(nextWord - squelchFirst) / (ImageMap::LastTransferredWord - squelchFirst)
              : static_cast<double>(nextWord) / LastWord();
    return std::clamp(fraction, 0.0, 1.0);
}

BlockPlan::Step BlockPlan::advance(const Block &accepted) const
{
    const int c = accepted.firstWord + accepted.count;
    Step step;
    step.fraction = progressFraction(c);
    step.nextWord = skipGap(c);
    step.finished = step.nextWord > LastWord();
    // The size comes from c before the gap is skipped: after {0, 1} c is 1, giving 32 words from
    // word 16; after {64, 14} c is 78, giving 32 words from word 80.
    step.blockCount = step.finished ? accepted.count : nextBlockCount(c, accepted.count);
    return step;
}

QList<BlockPlan::Block> BlockPlan::blocks() const
{
    QList<Block> result;
    Block block = firstBlock();
    // Every block moves at least one word, so the sequence ends; the bound only guards the loop.
    for (int guard = 0; guard < RadioImage::WordCount; ++guard) {
        result.append(block);
        const Step step = advance(block);
        if (step.finished)
            break;
        block = {step.nextWord, step.blockCount};
    }
    return result;
}

int BlockPlan::skipGap(int nextWord)
{
    return ImageMap::skipGap(nextWord);
}

int BlockPlan::nextBlockCount(int c, int currentCount)
{
    using namespace ImageMap;
    // A block never reaches into the region after the one it starts in.
    if (c < TxTableLow.first)
        return MaxWords;
    if (c < TxTableLow.last)
        return std::min(TxTableLow.last + 1 - c, MaxWords);
    if (c < DataRates.first)
        return DataRates.size();
    // At c of 64 this is one 14-word block over words 64 to 77.
    if (c <= Squelch.first)
        return VolumesHigh.last - Squelch.first + 1;
    if (c < TxTableHigh.first)
        return MaxWords;
    if (c < TxTableHigh.last)
        return std::min(TxTableHigh.last + 1 - c, MaxWords);
    if (c < SquelchLevelsFirstWord)
        return SquelchRunWords;
    if (c < AmTableFirstWord)
        return std::min(AmTableFirstWord - c, MaxWords);
    if (c < LastTransferredWord)
        return SquelchRunWords;
    // A block ending at word 275 keeps its size.
    return currentCount;
}

QString progressPercentText(double fraction)
{
    const qint64 percent = qRound64(fraction * 100.0);
    // A fraction below 0.005 rounds to 0 and shows the sign alone.
    if (percent == 0)
        return QStringLiteral("%");
    return QString::number(percent) + QLatin1Char('%');
}
