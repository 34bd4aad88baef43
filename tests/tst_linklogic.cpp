// The link's pure logic: frames, debug text, reply reception, the block plan, port names and the
// port choice. No serial port and no pseudo-terminal, so it runs on every system.

#include "blockplan.h"
#include "blocktext.h"
#include "debugtext.h"
#include "portopen.h"
#include "portprobe.h"
#include "radioimage.h"
#include "replywindow.h"
#include "requestframe.h"
#include "serialport.h"
#include "settingsstore.h"
#include "testdata.h"
#include "testsettings.h"
#include "transferengine.h"
#include "transferenginedriver.h"
#include "transfertimings.h"
#include "translations.h"

#include <QElapsedTimer>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using TestData::patternBytes;

namespace {

} // namespace

// Each slot paired with a _data slot runs once per row the _data slot adds, and QFETCH reads that
// row's columns by name. The port tests write to and clear the settings store, so they rely on
// initTestCase having run first.
class TstLinkLogic : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all tests, so every later settings read or clear happens after
    // isolateSettings has been given the folder. An invalid folder stops the run here.
    void initTestCase();

    void timingDefaults();

    void requestFrame_data();
    void requestFrame();
    void writeFrameCarriesImageBytes();
    void debugText_data();
    void debugText();

    void replyWindow_data();
    void replyWindow();
    void readingsOfAWindow_data();
    void readingsOfAWindow();
    void aRadioThatKeepsTalkingIsCut();
    void aLineOutOfStepIsAskedBackToWhereItAgrees();

    void blockPlan_data();
    void blockPlan();
    void nextBlockCount_data();
    void nextBlockCount();
    void skipGap_data();
    void skipGap();
    void percentText_data();
    void percentText();

    void portDeviceName_data();
    void portDeviceName();
    void portMapReadsEveryEntryOnce();
    void portWithoutDeviceNamesTheNumber_data();
    void portWithoutDeviceNamesTheNumber();
    void portChoice_data();
    void portChoice();

private:
    // Lives as long as the test object, so the folder stays valid for every test.
    // portWithoutDeviceNamesTheNumber also builds its made-up device paths inside it, where
    // nothing of those names was created.
    QTemporaryDir m_settingsDir;
};

void TstLinkLogic::initTestCase()
{
    QVERIFY(m_settingsDir.isValid());
    isolateSettings(m_settingsDir.path());
}

void TstLinkLogic::timingDefaults()
{
    // A default-constructed TransferTimings must carry these values;
    // aLineOutOfStepIsAskedBackToWhereItAgrees overrides all three to keep its waits short.
    const TransferTimings defaults;
    QCOMPARE(defaults.replyTimeoutMs, 1000);
    QCOMPARE(defaults.handOverUs, 350);
    QCOMPARE(defaults.quietMs, 50);
}

// ---- request frames and debug text ----

void TstLinkLogic::requestFrame_data()
{
    // Every expected frame is the same four leading bytes, then the operation byte, then the first
    // word as two bytes low byte first, then the count byte. For example, 300 = 0x012C appears as
    // 2C 01, and count 30 appears as 1E.
    QTest::addColumn<int>("operation");
    QTest::addColumn<int>("firstWord");
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("replyLength");

    // A read expects one acknowledgement byte plus four bytes per word: 1 word gives 5, 30 words
    // give 121 and 2 words give 9.
    QTest::newRow("read word 0") << 4 << 0 << 1 << QByteArray::fromHex("54554E4504000001") << 5;
    QTest::newRow("read from 246")
        << 4 << 246 << 30 << QByteArray::fromHex("54554E4504F6001E") << 121;
    QTest::newRow("read from 300") << 4 << 300 << 2 << QByteArray::fromHex("54554E45042C0102") << 9;
    // A write appends the image's words low byte first, so word 0, set to 0x12345678 in
    // requestFrame, ends the frame with 78 56 34 12. Only a single reply byte is expected.
    QTest::newRow("write word 0") << 5 << 0 << 1 << QByteArray::fromHex("54554E450500000178563412")
                                  << 1;
}

void TstLinkLogic::requestFrame()
{
    QFETCH(int, operation);
    QFETCH(int, firstWord);
    QFETCH(int, count);
    QFETCH(QByteArray, expected);
    QFETCH(int, replyLength);

    // Only word 0 is written. The read rows ignore the image, and the write row with count 1 sends
    // just this word.
    RadioImage image;
    image.WriteImageWord(0, 0x12345678);
    const RequestFrame frame
        = buildRequestFrame(static_cast<RequestOperation>(operation), firstWord, count, image);
    QCOMPARE(frame.bytes, expected);
    QCOMPARE(frame.expectedReplyLength, replyLength);
}

void TstLinkLogic::writeFrameCarriesImageBytes()
{
    RadioImage image;
    QVERIFY(image.assign(patternBytes(53, 7)));
    // First word 61 is 0x3D in the header. Three words add 12 bytes to the 8-byte header, 20 in
    // all.
    const RequestFrame frame = buildRequestFrame(RequestOperation::Write, 61, 3, image);
    QCOMPARE(frame.bytes.size(), 20);
    QCOMPARE(frame.bytes.left(8), QByteArray::fromHex("54554E45053D0003"));
    // Word 61 starts at byte 61 × 4 = 244 of the image, so the frame body is the image's own bytes
    // 244 to 255, copied in order.
    QCOMPARE(frame.bytes.mid(8), patternBytes(53, 7).mid(244, 12));
    QCOMPARE(frame.expectedReplyLength, 1);
}

void TstLinkLogic::debugText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    // Each byte shows as upper-case hex without a leading zero and is followed by one space, so
    // 0x04 prints as 4 and 0x00 as 0.
    QTest::newRow("read word 0") << QByteArray::fromHex("54554E4504000001")
                                 << QStringLiteral("TX:54 55 4E 45 4 0 0 1 ");
    QTest::newRow("no leading zeros")
        << QByteArray::fromHex("001E0AFF") << QStringLiteral("TX:0 1E A FF ");
    // An empty frame gives the prefix alone, with no trailing space.
    QTest::newRow("empty") << QByteArray() << QStringLiteral("TX:");
}

void TstLinkLogic::debugText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QCOMPARE(DebugText::hexLine(DebugText::TxPrefix, bytes), expected);
}

// ---- reply reception ----

// How one request's window of bytes is read: echo and noise before the acknowledgement, the
// counted reply, and what came after it, however the arrivals cut the bytes.
void TstLinkLogic::replyWindow_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("expectedLength");
    QTest::addColumn<QList<QByteArray>>("arrivals");
    QTest::addColumn<QList<bool>>("completeAfter");
    QTest::addColumn<QByteArray>("counted"); // empty: no complete reply
    QTest::addColumn<QByteArray>("tail");    // the second reading, if any
    QTest::addColumn<int>("extra");
    QTest::addColumn<bool>("secondReply");
    QTest::addColumn<bool>("echoed");
    QTest::addColumn<QString>("debugLine");

    using L = QList<QByteArray>;
    using B = QList<bool>;
    const auto hex = [](const char *h) { return QByteArray::fromHex(h); };
    // The read of word 0 from requestFrame_data, which expects five reply bytes. Rows use it both
    // as the request and as its echo.
    const QByteArray read = hex("54554E4504000001");
    // A write of one word whose data holds the acknowledgement byte.
    const QByteArray write = hex("54554E450500000106000600");

    // A reply is complete once an acknowledgement byte 0x06 is followed by expectedLength − 1 more
    // bytes. The debug line keeps every byte received, noise included.
    QTest::newRow("clean") << read << 5 << L{hex("0611223344")} << B{true} << hex("0611223344")
                           << QByteArray() << 0 << false << false
                           << QStringLiteral("RX:6 11 22 33 44 ");
    // Bytes before the first 0x06 are skipped: FF is left out of counted but stays in the debug
    // line.
    QTest::newRow("byte before ack") << read << 5 << L{hex("FF0611223344")} << B{true}
                                     << hex("0611223344") << QByteArray() << 0 << false << false
                                     << QStringLiteral("RX:FF 6 11 22 33 44 ");
    // isComplete turns true only with the arrival that brings the fifth counted byte, however the
    // bytes are split.
    QTest::newRow("split") << read << 5 << L{hex("0611"), hex("22"), hex("3344")}
                           << B{false, false, true} << hex("0611223344") << QByteArray() << 0
                           << false << false << QStringLiteral("RX:6 11 22 33 44 ");
    // Only three of five bytes arrive, so the reply is never complete and counted stays empty.
    QTest::newRow("cut short") << read << 5 << L{hex("061122")} << B{false} << QByteArray()
                               << QByteArray() << 0 << false << false
                               << QStringLiteral("RX:6 11 22 ");
    // Five bytes arrived, but the first is 0x15 instead of 0x06, so the window holds no complete
    // reply.
    QTest::newRow("refused") << read << 5 << L{hex("1511223344")} << B{false} << QByteArray()
                             << QByteArray() << 0 << false << false
                             << QStringLiteral("RX:15 11 22 33 44 ");
    // The request's own bytes at the start count as an echo: echoed is set and the counted reply
    // begins after them.
    QTest::newRow("echo, then the reply") << read << 5 << L{read + hex("0611223344")} << B{true}
                                          << hex("0611223344") << QByteArray() << 0 << false
                                          << true
                                          << QStringLiteral("RX:54 55 4E 45 4 0 0 1 6 11 22 33 44 ");
    // The echo of this write holds 0x06 twice in its data (06 00 06 00). While the arriving bytes
    // still match the echo, neither is taken as the acknowledgement, so the reply completes only
    // on the thirteenth byte, the 06 after all twelve echo bytes.
    QTest::newRow("write echo holding 0x06, byte by byte")
        << write << 1
        << L{hex("54"), hex("554E4505"), hex("000001"), hex("06"), hex("0006"), hex("00"),
             hex("06")}
        << B{false, false, false, false, false, false, true} << hex("06") << QByteArray() << 0
        << false << true << QStringLiteral("RX:54 55 4E 45 5 0 0 1 6 0 6 0 6 ");
    // Noise may precede the echo: 00 FF are skipped, the eight echo bytes are still recognised,
    // and the reply completes in the second arrival.
    QTest::newRow("noise, then the echo")
        << read << 5 << L{hex("00FF") + read, hex("0611223344")} << B{false, true}
        << hex("0611223344") << QByteArray() << 0 << false << true
        << QStringLiteral("RX:0 FF 54 55 4E 45 4 0 0 1 6 11 22 33 44 ");
    // Only three of the echo's eight bytes arrived, so they are treated as noise and echoed stays
    // false.
    QTest::newRow("an echo cut short is noise")
        << read << 5 << L{hex("54554E"), hex("0611223344")} << B{false, true}
        << hex("0611223344") << QByteArray() << 0 << false << false
        << QStringLiteral("RX:54 55 4E 6 11 22 33 44 ");
    // One byte after a complete reply counts in extraCount. A lone 0D starts no further reply, so
    // the tail is empty.
    QTest::newRow("trailer") << read << 5 << L{hex("06112233440D")} << B{true}
                             << hex("0611223344") << QByteArray() << 1 << false << false
                             << QStringLiteral("RX:6 11 22 33 44 D ");
    // The 0x06 in the noise starts the counted reply, so counted is 06 00 06 11 22 and the 33 44
    // after it give extraCount 2. The tail is the later reading from the second 06; it overlaps
    // counted, so hasSecondReply stays false.
    QTest::newRow("0x06 in the noise before the reply")
        << read << 5 << L{hex("FF0600"), hex("0611223344")} << B{false, true} << hex("0600061122")
        << hex("0611223344") << 2 << false << false
        << QStringLiteral("RX:FF 6 0 6 11 22 33 44 ");
    // A write expects one byte, so a lone 0x06 completes it.
    QTest::newRow("write ack") << write << 1 << L{hex("06")} << B{true} << hex("06") << QByteArray()
                               << 0 << false << false << QStringLiteral("RX:6 ");
    QTest::newRow("refused write") << write << 1 << L{hex("15")} << B{false} << QByteArray()
                                   << QByteArray() << 0 << false << false
                                   << QStringLiteral("RX:15 ");
    // A second 0x06 after the counted one is a whole second reply of length 1. It becomes the
    // tail, with extraCount 1 and hasSecondReply true.
    QTest::newRow("two write acks") << write << 1 << L{hex("06"), hex("06")} << B{true, true}
                                    << hex("06") << hex("06") << 1 << true << false
                                    << QStringLiteral("RX:6 6 ");
    // Ten bytes arrive for a five-byte reply. Counted takes the first five, and the other five
    // form both the tail and extraCount 5.
    QTest::newRow("doubled read reply")
        << read << 5 << L{hex("06112233440611223344")} << B{true} << hex("0611223344")
        << hex("0611223344") << 5 << true << false
        << QStringLiteral("RX:6 11 22 33 44 6 11 22 33 44 ");
    // The four bytes after the reply start a second one but cannot finish it, so extraCount is 4
    // and there is no tail.
    QTest::newRow("half a second reply") << read << 5 << L{hex("061122334406112233")} << B{true}
                                         << hex("0611223344") << QByteArray() << 4 << false
                                         << false << QStringLiteral("RX:6 11 22 33 44 6 11 22 33 ");
    // The first arrival already completes a reply, so counted keeps that stale one. The FF and the
    // real answer 06 11 22 33 44 after it are 1 + 5 = 6 extra bytes, and the answer becomes the
    // tail.
    QTest::newRow("a stale reply, then the answer")
        << read << 5 << L{hex("06AABBCCDD"), hex("FF0611223344")} << B{true, true}
        << hex("06AABBCCDD") << hex("0611223344") << 6 << true << false
        << QStringLiteral("RX:6 AA BB CC DD FF 6 11 22 33 44 ");
    // Three 0x06 bytes cannot complete a five-byte reply. After ten, counted and tail each take
    // five of them and extraCount is 5.
    QTest::newRow("acknowledgement storm")
        << read << 5 << L{hex("060606"), hex("06060606060606")} << B{false, true}
        << hex("0606060606") << hex("0606060606") << 5 << true << false
        << QStringLiteral("RX:6 6 6 6 6 6 6 6 6 6 ");
}

void TstLinkLogic::replyWindow()
{
    QFETCH(QByteArray, request);
    QFETCH(int, expectedLength);
    QFETCH(QList<QByteArray>, arrivals);
    QFETCH(QList<bool>, completeAfter);
    QFETCH(QByteArray, counted);
    QFETCH(QByteArray, tail);
    QFETCH(int, extra);
    QFETCH(bool, secondReply);
    QFETCH(bool, echoed);
    QFETCH(QString, debugLine);

    ReplyWindow window;
    // Whatever the last request left behind is forgotten.
    window.begin(QByteArray::fromHex("54554E4504100020"), 129);
    window.feed(QByteArray::fromHex("0601020304"));
    window.begin(request, expectedLength);
    // The five bytes fed for the earlier request must not survive the second begin.
    QVERIFY(!window.receivedAny());
    // isComplete is checked after each arrival, so a row also fixes the arrival at which the reply
    // became complete.
    for (int i = 0; i < arrivals.size(); ++i) {
        window.feed(arrivals.at(i));
        QCOMPARE(window.isComplete(), completeAfter.at(i));
    }
    QCOMPARE(window.counted().toByteArray(), counted);
    QCOMPARE(window.tail().toByteArray(), tail);
    // hasTailReply agrees with the tail being non-empty in every row.
    QCOMPARE(window.hasTailReply(), !tail.isEmpty());
    QCOMPARE(window.extraCount(), extra);
    QCOMPARE(window.hasSecondReply(), secondReply);
    QCOMPARE(window.echoed(), echoed);
    QCOMPARE(window.DebugLine(), debugLine);
    // replyWord reads word 0 from the four bytes after the acknowledgement, low byte first, so 11
    // 22 33 44 gives 0x44332211.
    if (counted == QByteArray::fromHex("0611223344"))
        QCOMPARE(ReplyWindow::replyWord(window.counted(), 0), qint32(0x44332211));
}

// Every way to read a window as one reply, for the engine to find the one two windows share.
void TstLinkLogic::readingsOfAWindow_data()
{
    // Each reading starts at an offset holding 0x06 that has a full reply length of bytes from
    // there. Readings come in order of offset, and equal readings are all kept.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<QByteArray>>("readings");
    using L = QList<QByteArray>;
    const auto hex = [](const char *h) { return QByteArray::fromHex(h); };
    QTest::newRow("one reply") << hex("0611223344") << L{hex("0611223344")};
    QTest::newRow("cut short") << hex("06112233") << L{};
    QTest::newRow("trailer") << hex("06112233440D") << L{hex("0611223344")};
    // FF 06 00 06 11 22 33 44 has 0x06 at offsets 1 and 3, each with five bytes from there, so
    // both are readings.
    QTest::newRow("0x06 in the noise")
        << hex("FF06000611223344") << L{hex("0600061122"), hex("0611223344")};
    // The 0x06 bytes at offsets 0, 1 and 2 each start a five-byte reading. The AA AA at the end
    // starts none.
    QTest::newRow("acknowledgements left over, then the reply, then noise")
        << hex("0606061122334455AAAA")
        << L{hex("0606061122"), hex("0606112233"), hex("0611223344")};
    // 0x06 sits at offsets 0, 2, 5 and 7. The first three have five bytes from there; the one at 7
    // has only three. The readings at 0 and 5 are equal, yet both are listed.
    QTest::newRow("a reply holding 0x06, twice")
        << hex("06110633440611063344")
        << L{hex("0611063344"), hex("0633440611"), hex("0611063344")};
}

void TstLinkLogic::readingsOfAWindow()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<QByteArray>, readings);
    ReplyWindow window;
    window.begin(QByteArray::fromHex("54554E4504000001"), 5);
    window.feed(bytes);
    QList<QByteArray> seen;
    // The argument caps how many readings are returned; 8 exceeds every row here.
    for (const QByteArrayView reading : window.readings(8))
        seen.append(reading.toByteArray());
    QCOMPARE(seen, readings);
    // With a cap of 1, at most one reading is returned, and none when the window has none.
    QCOMPARE(window.readings(1).size(), std::min<qsizetype>(1, readings.size()));
}

void TstLinkLogic::aRadioThatKeepsTalkingIsCut()
{
    ReplyWindow window;
    window.begin(QByteArray::fromHex("54554E4504000001"), 5);
    QByteArray bytes = QByteArray::fromHex("0611223344");
    // The reply is followed by MaxBytes more bytes, so this single feed already passes the limit.
    bytes.append(QByteArray(ReplyWindow::MaxBytes, '\x5A'));
    window.feed(bytes);
    window.feed(QByteArray(100, '\x5A'));
    // The later feed adds nothing to the bytes kept, and the window reports that it was cut.
    QVERIFY(window.overflowed());
    // The window keeps exactly its first MaxBytes bytes, and the reply found at their start
    // survives the cut.
    QCOMPARE(window.bytes().size(), ReplyWindow::MaxBytes);
    QCOMPARE(window.counted().toByteArray(), QByteArray::fromHex("0611223344"));
}

// A copy of one reply comes where the next block's answer belongs, and every answer after it
// slips one window: block 190 takes block 158's copy, block 222 the start of block 190's reply,
// and only the last window shows the slip (the rest of 190's reply before its 0x06). The blocks
// asked again read otherwise than they were taken, so each block before them is asked again in
// turn, back to one that reads as taken: no block keeps another's words.
void TstLinkLogic::aLineOutOfStepIsAskedBackToWhereItAgrees()
{
    using D = TransferEngineDriver;
    RadioImage image;
    TransferEngine engine(image);
    TransferTimings t;
    // All three timings are shortened so that waits for silence and for replies take milliseconds
    // rather than the defaults checked in timingDefaults.
    t.replyTimeoutMs = 50;
    t.quietMs = 0;
    t.handOverUs = 0;
    engine.setTimings(t);
    // finished stops next() once the engine ends, and its count is checked at the end.
    QSignalSpy finished(&engine, &TransferEngine::finished);
    QList<int> asked;
    // Fires the engine's timer until it sends a request or finishes, giving up after one second of
    // wall time. It records the first word of every request it finds and returns whether a request
    // is waiting.
    const auto next = [&] {
        // The waits for silence run out within a reply time-out (50 ms).
        QElapsedTimer limit;
        limit.start();
        while (!D::awaiting(engine) && finished.isEmpty() && limit.elapsed() < 1000)
            D::fireTimer(engine);
        if (D::awaiting(engine))
            asked.append(D::asked(engine).firstWord);
        return D::awaiting(engine);
    };

    D::begin(engine, TransferKind::SquelchRead);
    // Block 190 is 32 words, so its reply is 1 + 4 × 32 = 129 bytes.
    const QByteArray reply190 = D::readReply(190, 32);
    // Each entry is one window, fed to whichever request is asked at that moment: 128, 158, 190,
    // 222 and 246, in plan order. The fourth entry is 97 bytes, exactly the 24-word reply block
    // 222 expects. The fifth carries the remaining 32 bytes of block 190's reply ahead of the
    // replies for 222 and 246.
    const QByteArray script[] = {
        D::readReply(128, 30),
        D::readReply(158, 32),
        D::readReply(158, 32), // the copy, late
        reply190.left(1 + 4 * 24),
        reply190.mid(1 + 4 * 24) + D::readReply(222, 24) + D::readReply(246, 30),
    };
    for (const QByteArray &bytes : script) {
        // Fails the test if the engine stops asking before the script runs out.
        QVERIFY(next());
        D::arrive(engine, bytes);
    }
    // From here on the radio answers each request as asked.
    while (next()) {
        const BlockPlan::Block block = D::asked(engine);
        D::arrive(engine, D::readReply(block.firstWord, block.count));
        // Caps the requests so that an engine that never settles fails the test instead of
        // looping.
        QVERIFY(asked.size() < 40);
    }
    QCOMPARE(finished.count(), 1);
    QVERIFY(engine.succeeded());
    // Every word of the range 128 to 275 must end up holding the radio's own value, whichever
    // blocks were asked again.
    for (int w = 128; w <= 275; ++w)
        QVERIFY2(image.ReadImageWord(w) == D::radioWord(w), QByteArray::number(w));
    // The first five requests follow the plan in order, before any block is asked again.
    QCOMPARE(asked.mid(0, 5), QList<int>({128, 158, 190, 222, 246}));
    // Block 190 was asked again, and block 158 after it.
    QVERIFY(asked.mid(5).contains(190));
    QVERIFY(asked.mid(5).contains(158));
}

// ---- block plan ----

void TstLinkLogic::blockPlan_data()
{
    // blocks is the plan as text: each block is a range a-b, or a single number for a one-word
    // block, separated by semicolons.
    QTest::addColumn<TransferKind>("kind");
    QTest::addColumn<QString>("blocks");
    QTest::addColumn<QStringList>("texts");

    // The full-read texts match (last word + 1) / 275, rounded. Block 0 gives 1/275, shown as "%";
    // block 16-47 gives 48/275 ≈ 17.45%, shown as 17%.
    QTest::newRow("full") << TransferKind::FullRead
                          << QStringLiteral("0;16-47;48-51;61-63;64-77;80-111;112-115;128-157;"
                                            "158-189;190-221;222-245;246-275")
                          << QStringList{"%",   "17%", "19%", "23%", "28%", "41%",
                                         "42%", "57%", "69%", "81%", "89%", "100%"};
    QTest::newRow("tune data") << TransferKind::TuneDataWrite << QStringLiteral("0;16-47;48-51;61-63;64-77")
                               << QStringList{"1%", "68%", "73%", "90%", "100%"};
    // The squelch texts match the words done since 128 over 148. Block 128-157 gives 30/148 ≈
    // 20.3%, shown as 20%.
    QTest::newRow("squelch") << TransferKind::SquelchWrite
                             << QStringLiteral("128-157;158-189;190-221;222-245;246-275")
                             << QStringList{"20%", "42%", "64%", "80%", "100%"};
}

void TstLinkLogic::blockPlan()
{
    QFETCH(TransferKind, kind);
    QFETCH(QString, blocks);
    QFETCH(QStringList, texts);

    const BlockPlan plan(kind);
    const QList<BlockPlan::Block> sequence = plan.blocks();
    QCOMPARE(blocksText(sequence), blocks);

    QStringList shown;
    // advance is called on a const plan, one block at a time, and each call's fraction is turned
    // into text.
    for (const BlockPlan::Block &block : sequence)
        shown << progressPercentText(plan.advance(block).fraction);
    QCOMPARE(shown, texts);
    // Passing the last block again still reports finished, with a fraction of exactly 1.0.
    QVERIFY(plan.advance(sequence.last()).finished);
    QCOMPARE(plan.advance(sequence.last()).fraction, 1.0);
}

void TstLinkLogic::nextBlockCount_data()
{
    QTest::addColumn<int>("c");
    QTest::addColumn<int>("expected");

    // Each row pairs a next word c with the count of the block that starts there. From 48 the
    // block runs 4 words to 51, from 50 only 2, and 245, the last word before 246, gives a single
    // word.
    const int rows[][2]
        = {{1, 32},   {16, 32},  {20, 32}, {48, 4},   {50, 2},   {51, 3},  {60, 3},   {61, 14},
           {64, 14},  {65, 32},  {79, 32}, {80, 32},  {112, 4},  {114, 2}, {115, 30}, {157, 30},
           {158, 32}, {222, 24}, {245, 1}, {246, 30}, {274, 30}, {275, 7}, {300, 7}};
    for (const auto &row : rows)
        QTest::addRow("%d", row[0]) << row[0] << row[1];
}

void TstLinkLogic::nextBlockCount()
{
    QFETCH(int, c);
    QFETCH(int, expected);
    // 7 stands for the current count, which 275 and above keep.
    QCOMPARE(BlockPlan::nextBlockCount(c, 7), expected);
}

void TstLinkLogic::skipGap_data()
{
    QTest::addColumn<int>("nextWord");
    QTest::addColumn<int>("expected");

    // Words in no block move to the start of the next block: 1-15 to 16, 52-60 to 61, 78-79 to 80
    // and 116-127 to 128. Words inside a block, and 276 past the last block, stay as they are.
    const int rows[][2] = {{0, 0},     {1, 16},    {15, 16},   {16, 16},   {51, 51},  {52, 61},
                           {60, 61},   {61, 61},   {77, 77},   {78, 80},   {79, 80},  {80, 80},
                           {115, 115}, {116, 128}, {127, 128}, {128, 128}, {276, 276}};
    for (const auto &row : rows)
        QTest::addRow("%d", row[0]) << row[0] << row[1];
}

void TstLinkLogic::skipGap()
{
    QFETCH(int, nextWord);
    QFETCH(int, expected);
    QCOMPARE(BlockPlan::skipGap(nextWord), expected);
}

void TstLinkLogic::percentText_data()
{
    QTest::addColumn<double>("fraction");
    QTest::addColumn<QString>("expected");

    // The fraction is rounded to a whole percent with halves going up, and zero shows as a bare
    // "%". So 0.0049 stays "%", 0.005 gives "1%" and 0.999 gives "100%".
    QTest::newRow("0") << 0.0 << QStringLiteral("%");
    QTest::newRow("1 of 275") << 1.0 / 275 << QStringLiteral("%");
    QTest::newRow("0.0049") << 0.0049 << QStringLiteral("%");
    QTest::newRow("0.005") << 0.005 << QStringLiteral("1%");
    QTest::newRow("48 of 275") << 48.0 / 275 << QStringLiteral("17%");
    QTest::newRow("0.999") << 0.999 << QStringLiteral("100%");
    QTest::newRow("1") << 1.0 << QStringLiteral("100%");
}

void TstLinkLogic::percentText()
{
    QFETCH(double, fraction);
    QFETCH(QString, expected);
    QCOMPARE(progressPercentText(fraction), expected);
}

// ---- port names ----

void TstLinkLogic::portDeviceName_data()
{
    QTest::addColumn<int>("comPort");
    QTest::addColumn<QString>("mapped");
    QTest::addColumn<QString>("expected");

    // A settings entry under Ports/COMn overrides the default name. An entry made only of spaces
    // counts as none.
    QTest::newRow("mapped COM3") << 3 << QStringLiteral("/tmp/radio-cable")
                                 << QStringLiteral("/tmp/radio-cable");
    // The #ifdef splits this row: its expected name, and the default-naming rows that follow,
    // differ per platform.
    QTest::newRow("blank entry") << 4 << QStringLiteral("  ")
#ifdef Q_OS_WIN
                                 << QStringLiteral("COM4");
    QTest::newRow("COM1") << 1 << QString() << QStringLiteral("COM1");
    QTest::newRow("COM12") << 12 << QString() << QStringLiteral("COM12");
    QTest::newRow("COM99") << 99 << QString() << QStringLiteral("COM99");
#else
                                 << QStringLiteral("/dev/ttyS3");
    // Without an entry, COM1-32 map to /dev/ttyS0-31, COM33-64 to /dev/ttyUSB0-31 and COM65-96 to
    // /dev/ttyACM0-31. From COM97 on there is no name.
    QTest::newRow("COM1") << 1 << QString() << QStringLiteral("/dev/ttyS0");
    QTest::newRow("COM32") << 32 << QString() << QStringLiteral("/dev/ttyS31");
    QTest::newRow("COM33") << 33 << QString() << QStringLiteral("/dev/ttyUSB0");
    QTest::newRow("COM64") << 64 << QString() << QStringLiteral("/dev/ttyUSB31");
    QTest::newRow("COM65") << 65 << QString() << QStringLiteral("/dev/ttyACM0");
    QTest::newRow("COM96") << 96 << QString() << QStringLiteral("/dev/ttyACM31");
    QTest::newRow("COM97") << 97 << QString() << QString();
    QTest::newRow("COM99") << 99 << QString() << QString();
#endif
    // COM0 and COM100 have no name on any platform, and COM100 gets none even with an entry.
    QTest::newRow("COM0") << 0 << QString() << QString();
    QTest::newRow("COM100") << 100 << QStringLiteral("/tmp/never") << QString();
}

void TstLinkLogic::portDeviceName()
{
    QFETCH(int, comPort);
    QFETCH(QString, mapped);
    QFETCH(QString, expected);

    // The same key is used to write the entry here and is checked against PortMap::settingsKey.
    const QString key = QStringLiteral("Ports/COM%1").arg(comPort);
    {
        QSettings settings = SettingsStore::openSettings();
        settings.clear();
        if (!mapped.isEmpty())
            settings.setValue(key, mapped);
    }
    // Both lookups must agree: the free function and a freshly loaded PortMap.
    QCOMPARE(::portDeviceName(comPort), expected);
    QCOMPARE(PortMap::load().deviceName(comPort), expected);
    QCOMPARE(PortMap::settingsKey(comPort), key);
    // Cleared again so that the next row starts with no entries.
    SettingsStore::openSettings().clear();
}

void TstLinkLogic::portMapReadsEveryEntryOnce()
{
    {
        QSettings settings = SettingsStore::openSettings();
        settings.clear();
        settings.setValue(QStringLiteral("Ports/COM5"), QStringLiteral("/tmp/five"));
        settings.setValue(QStringLiteral("Ports/COM12"), QStringLiteral("/tmp/twelve"));
        // An entry whose key has no number must not disturb the numbered ones.
        settings.setValue(QStringLiteral("Ports/Other"), QStringLiteral("/tmp/other"));
    }
    const PortMap map = PortMap::load();
    // Later changes of the settings do not reach a map already read.
    SettingsStore::openSettings().clear();
    QCOMPARE(map.deviceName(5), QStringLiteral("/tmp/five"));
    QCOMPARE(map.deviceName(12), QStringLiteral("/tmp/twelve"));
    // A number without an entry falls back to the same default that a default-constructed map
    // gives.
    QCOMPARE(map.deviceName(6), PortMap().deviceName(6));
    // portDeviceName reads the settings anew, so after the clear it gives the default for COM5 as
    // well.
    QCOMPARE(::portDeviceName(5), PortMap().deviceName(5));
}

void TstLinkLogic::portWithoutDeviceNamesTheNumber_data()
{
    QTest::addColumn<int>("comPort");
    // A device path in the test's folder that does not exist; empty: no entry.
    QTest::addColumn<QString>("mapped");
    QTest::addColumn<bool>("english");
    QTest::addColumn<int>("error");
    // "DEVICE" stands for the mapped path.
    QTest::addColumn<QString>("reason");

    // NoDeviceForNumber is expected when the number has no device name at all. NoSuchDevice is
    // expected when an entry names a path that is not there.
    const int noDevice = int(PortOpenError::NoDeviceForNumber);
    const int missing = int(PortOpenError::NoSuchDevice);
    const QString missingText = QStringLiteral("The port DEVICE does not exist. Check that the "
                                               "programming cable is plugged in, or choose "
                                               "another COM port.");
    const QString missingChinese
        = QStringLiteral("端口 DEVICE 不存在。请检查写频线是否插好，或选择其他串口。");
#ifndef Q_OS_WIN
    QTest::newRow("COM97") << 97 << QString() << true << noDevice
                           << QStringLiteral("COM97 has no device; choose another COM port");
    QTest::newRow("COM99") << 99 << QString() << true << noDevice
                           << QStringLiteral("COM99 has no device; choose another COM port");
    QTest::newRow("COM99, Chinese") << 99 << QString() << false << noDevice
                                    << QStringLiteral("COM99 没有对应的设备；请选择其他串口");
#endif
    QTest::newRow("COM0") << 0 << QString() << true << noDevice
                          << QStringLiteral("COM0 has no device; choose another COM port");
    // An entry does not help COM100, which has no name, so the error stays NoDeviceForNumber.
    QTest::newRow("COM100, Chinese") << 100 << QStringLiteral("no-such-tty") << false << noDevice
                                     << QStringLiteral("COM100 没有对应的设备；请选择其他串口");
    QTest::newRow("COM99 mapped") << 99 << QStringLiteral("no-such-tty") << true << missing
                                  << missingText;
    QTest::newRow("COM99 mapped, Chinese")
        << 99 << QStringLiteral("no-such-tty") << false << missing << missingChinese;
    QTest::newRow("COM5 mapped") << 5 << QStringLiteral("no-such-tty") << true << missing
                                 << missingText;
}

void TstLinkLogic::portWithoutDeviceNamesTheNumber()
{
    QFETCH(int, comPort);
    QFETCH(QString, mapped);
    QFETCH(bool, english);
    QFETCH(int, error);
    QFETCH(QString, reason);

    // mapped becomes a path inside the temporary folder, where nothing of that name was created.
    const QString device = m_settingsDir.filePath(mapped);
    {
        QSettings settings = SettingsStore::openSettings();
        settings.clear();
        if (!mapped.isEmpty())
            settings.setValue(PortMap::settingsKey(comPort), device);
    }
    // english set to false selects the Chinese texts. apply must succeed before the reason is
    // built.
    Translations translations;
    QVERIFY(translations.apply(english));

    SerialPort port;
    // The open must fail, leave the port closed, and report the number it was asked for.
    const PortOpenResult result = openSerialPort(port, comPort);
    QVERIFY(!port.isOpen());
    QCOMPARE(int(result.error), error);
    QCOMPARE(result.comPortNumber, comPort);
    // The expected text names the full mapped path, which is known only here.
    reason.replace(QStringLiteral("DEVICE"), device);
    QCOMPARE(portOpenReason(result), reason);
    SettingsStore::openSettings().clear();
}

void TstLinkLogic::portChoice_data()
{
    QTest::addColumn<QList<int>>("listed");
    QTest::addColumn<int>("inUse");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("comPort");
    QTest::addColumn<bool>("fellBack");

    // choose returns the index of the port in use among the listed numbers. If that port is
    // absent, the first listed port is chosen and fellBack is set. An empty list gives index -1,
    // keeps the number in use, and leaves fellBack false.
    QTest::newRow("in use listed") << QList<int>{5, 12} << 12 << 1 << 12 << false;
    QTest::newRow("in use gone") << QList<int>{9, 33} << 3 << 0 << 9 << true;
    QTest::newRow("nothing listed") << QList<int>{} << 3 << -1 << 3 << false;
}

void TstLinkLogic::portChoice()
{
    QFETCH(QList<int>, listed);
    QFETCH(int, inUse);
    QFETCH(int, index);
    QFETCH(int, comPort);
    QFETCH(bool, fellBack);

    const PortChoice choice = PortChoice::choose(listed, inUse);
    QCOMPARE(choice.index, index);
    QCOMPARE(choice.comPortNumber, comPort);
    QCOMPARE(choice.fellBack, fellBack);
}

QTEST_GUILESS_MAIN(TstLinkLogic)
#include "tst_linklogic.moc"
