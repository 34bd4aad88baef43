/*
 * Builds the live frames sent to the radio: a request header, then four bytes per image word, read
 * from the image when built. Tune data frames carry one word, with the transmit seconds in the
 * command's high four bits when that word keys the transmitter; squelch frames carry two words;
 * keyedSeconds() reads the seconds back.
 */
#include "livetuneframe.h"

#include "imagemap.h"

#include "radioimage.h"
#include "requestframe.h"

namespace LiveTune {

bool isTransmitWord(int w)
{
    return ImageMap::isTransmitWord(w);
}

int tuneDataCommand(int wordAddress, int txTimeIndex)
{
    if (!isTransmitWord(wordAddress) || txTimeIndex < 0 || txTimeIndex > 9)
        return PlainCommand;
    // Index 5, shown as 6 seconds, gives 6 * 16 + PlainCommand.
    return (txTimeIndex + 1) * 16 + PlainCommand;
}

int squelchFrameAddress(int firstWord)
{
    switch (firstWord) {
    // A reference row goes out under its table's first word: 276 under 246, 278 under 128.
    case ImageMap::AmReferenceWord:
        return ImageMap::AmTableFirstWord;
    case ImageMap::FmReferenceWord:
        return ImageMap::FmTableFirstWord;
    default:
        return firstWord;
    }
}

QByteArray buildLiveTuneFrame(int command, int frameAddress, int firstWord, int count,
                              const RadioImage &image)
{
    QByteArray frame = requestHeader(command, frameAddress, count);
    for (int i = 0; i < count; ++i) {
        const RadioImage::WordBytes bytes
            = RadioImage::WordToBytes(image.ReadImageWord(firstWord + i));
        frame.append(reinterpret_cast<const char *>(bytes.data()), 4);
    }
    return frame;
}

QByteArray tuneDataFrame(int wordAddress, int txTimeIndex, const RadioImage &image)
{
    return buildLiveTuneFrame(tuneDataCommand(wordAddress, txTimeIndex), wordAddress, wordAddress,
                              1, image);
}

QByteArray squelchTestFrame(int firstWord, const RadioImage &image)
{
    // The address may be the table's, but the two words are read from firstWord on.
    return buildLiveTuneFrame(SquelchCommand, squelchFrameAddress(firstWord), firstWord, 2, image);
}

int keyedSeconds(const QByteArray &frame)
{
    // "TUNE", then the command.
    constexpr int CommandOffset = 4;
    // A frame too short to hold the command keys nothing.
    if (frame.size() <= CommandOffset)
        return 0;
    const int command = static_cast<unsigned char>(frame.at(CommandOffset));
    if ((command & 0x0F) != PlainCommand)
        return 0;
    return command >> 4;
}

} // namespace LiveTune
