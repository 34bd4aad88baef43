#pragma once

#include "blockplan.h"
#include "radioimage.h"
#include "transferengine.h"

#include <QByteArray>
#include <QTimer>

#include <cstdint>

// Reaches into the engine the way its port and timer would, so that a test or the fuzzer plays
// a line byte by byte and time-out by time-out, with no port and no waiting.
struct TransferEngineDriver
{
    // A COM number that names no device at all: a Retry that reopens the port finds nothing, and
    // finds it without reading the settings.
    static constexpr int NoDevice = 0;

    // The radio's memory as correctReply() answers from it.
    static std::int32_t radioWord(int w)
    {
        return static_cast<std::int32_t>(0x5A000000u + static_cast<std::uint32_t>(w) * 0x10101u);
    }

    static void begin(TransferEngine &e, TransferKind kind)
    {
        e.begin(NoDevice, kind);
        e.quietThenSend(e.m_timings.handOverUs);
    }
    static void arrive(TransferEngine &e, const QByteArray &bytes)
    {
        // As onReadyRead: only a running engine reads.
        if (e.alive() && !bytes.isEmpty())
            e.takeBytes(bytes);
    }
    static bool timerDue(TransferEngine &e) { return e.m_timer->isActive(); }
    static bool awaiting(const TransferEngine &e)
    {
        return e.m_state == TransferEngine::State::Awaiting;
    }
    // The block of the request now out.
    static BlockPlan::Block asked(const TransferEngine &e) { return e.m_block; }
    // A read reply of the words radioWord() gives.
    static QByteArray readReply(int firstWord, int count)
    {
        QByteArray reply(1, char(0x06));
        for (int w = firstWord; w < firstWord + count; ++w) {
            const RadioImage::WordBytes bytes = RadioImage::WordToBytes(radioWord(w));
            reply.append(reinterpret_cast<const char *>(bytes.data()), 4);
        }
        return reply;
    }
    static void fireTimer(TransferEngine &e)
    {
        // A single-shot timer fires only when armed, and only once.
        if (!e.m_timer->isActive())
            return;
        e.m_timer->stop();
        e.onTimer();
    }
    static void portError(TransferEngine &e, int error) { e.onPortError(error); }
    // The input is over. Whatever it left allocated (an armed timer, the buffers of a reply, the
    // blocks in doubt) would outlive it, which the fuzzer takes for a leak and runs the input a
    // second time to find; so every input ends holding the same: nothing.
    static void release(TransferEngine &e)
    {
        e.m_timer->stop();
        e.m_window = ReplyWindow();
        e.m_noise = QByteArray();
        e.m_request = QByteArray();
        e.m_seen = QList<QByteArray>();
        e.m_previous = {};
        e.m_history = {};
        e.m_lateCopies = {};
        e.m_samples = QList<qint64>();
        // A stopped engine dropped its connections, and the next start would make them again.
        e.connectPort();
    }
    // What a well-behaved radio would answer to the request now out, built in a buffer kept
    // from one reply to the next.
    static const QByteArray &correctReply(const TransferEngine &e, QByteArray &reply)
    {
        reply.resize(0);
        reply.append(char(0x06));
        if (e.m_operation == RequestOperation::Read) {
            for (int i = 0; i < e.m_block.count; ++i) {
                const RadioImage::WordBytes bytes
                    = RadioImage::WordToBytes(radioWord(e.m_block.firstWord + i));
                reply.append(reinterpret_cast<const char *>(bytes.data()), 4);
            }
        }
        return reply;
    }
};
