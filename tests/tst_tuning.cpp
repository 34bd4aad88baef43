/*
 * Checks the tuning window end to end. It first tests the table of tune values, the rule that
 * picks transmit words and the frame bytes built from an image as plain data. When RQ73_WITH_RADIO
 * is defined, it drives a FormTune on a SimulatedRadio registered as a COM port, using mouse, keys
 * and direct calls. Each test builds its own Window, whose ImageSession holds the words, and then
 * compares the session's words, the row's box and slider, and the frames the radio recorded. init
 * gives every test a fresh radio, the plain write and English captions. Tests that stall the link
 * use HeldLine to hold output on the radio's device and release it later, so frames queue behind a
 * held one.
 */
#include "appstate.h"
#include "eventwait.h"
#include "formtune.h"
#include "imagesession.h"
#include "livetuneframe.h"
#include "livetunesender.h"
#include "mdiformmain.h"
#include "modalhelper.h"
#include "settingsstore.h"
#include "testdata.h"
#include "testprogram.h"
#include "testsettings.h"
#include "translations.h"
#include "tunevaluerow.h"
#include "tunevaluetable.h"
#include "tunewindowhost.h"
#include "txtime.h"

#ifdef RQ73_WITH_RADIO
#include "demoimage.h"
#include "simulatedradio.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#endif

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QSignalBlocker>
#include <QSignalSpy>
#include <QSlider>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using TuneValues::Group;

using TestData::hex;

namespace {

// COM number that init registers the simulated radio under; Window uses it unless a test passes
// another.
constexpr int SimCom = 5;
// A COM number that leads to no device at all.
constexpr int DeadCom = 6;
// Upper bound in milliseconds for every wait on the radio, the sender or the session; each wait
// ends as soon as its condition holds.
constexpr int WaitMs = 10000;

// The frame's part of a window: the window list, check marks and transfers go nowhere, which is
// all a window needs outside the frame's own tests.
class BareHost : public TuneWindowHost
{
public:
    void childLoaded(TuneChildWindow &) override {}
    void childUnloaded(TuneChildWindow &) override {}
    void childActivated(TuneChildWindow &) override {}
    void recordChildWindowState(int) override {}
    bool runTransfer(TransferKind, bool) override { return false; }
};

// One tuning window per test, built on its own AppState and ImageSession. Declaration order
// matters: state comes before session because session is constructed from it, and form comes last
// so it is built after the session and host it is given.
struct Window
{
    AppState state;
    ImageSession session{state};
    BareHost host;
    // Held by pointer so the destructor, or a test, can destroy the form at a chosen moment while
    // session and host are still alive.
    std::unique_ptr<FormTune> form;
    // Lets the window's frames go out before it goes, so no sender outlives the test's radio.
    bool settleOnClose = true;

    // The port number lives in AppState and is read when a frame is sent, so noPortIsSilent can
    // switch it on a running window; tests pass DeadCom for a port with no device.
    explicit Window(int comPort = SimCom)
    {
        state.ComPortNumber = comPort;
        form = std::make_unique<FormTune>(session, host);
        // A fixed size gives the sliders a known width for the drag and track-click tests.
        form->resize(1100, 700);
        form->show();
        // The form must be the active window for key clicks and focus changes to reach its boxes;
        // if the check fails, QVERIFY returns from the constructor before the rows are filled.
        QApplication::setActiveWindow(form.get());
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // Fills the rows from the session's current words, as the window's refresh does.
        form->AnalyseTuneData();
    }

    ~Window()
    {
        // A test may already have destroyed the form, as closingTheWindowStillDeliversTheFrame
        // does.
        if (!form)
            return;
        // Tests whose frames can never finish, such as those on DeadCom, skip the wait.
        if (!settleOnClose) {
            form.reset();
            return;
        }
        (void)waitUntil([&] { return !session.liveLinkBusy(); }, WaitMs);
        form.reset();
    }

    // Looks a row up by its value name; asking for a row of a tab not yet shown builds that tab's
    // rows, as tabRowsAreBuiltWhenFirstNeeded checks.
    TuneValueRow *row(const char *name) const { return form->row(QString::fromLatin1(name)); }
    // Reads the session's word behind a row, which may differ from what the row shows when the
    // word lies outside the shown range.
    int word(const char *name) const { return session.word(row(name)->value().wordAddress); }

    // The words the window comes up with, as the program would start with them; the window
    // follows the replaced image by itself.
    void startWith(const RadioImage &image) { session.startWith(image, TxTime::StartUpIndex); }
    // Starts from a fresh RadioImage with only this one word written, so every other word is
    // whatever a new image holds.
    void startWith(int wordAddress, std::int32_t value)
    {
        RadioImage image;
        image.WriteImageWord(wordAddress, value);
        startWith(image);
    }
};

#ifdef RQ73_WITH_RADIO
// Types text into a value box and presses Enter, as the technician does.
void typeAndEnter(QLineEdit *box, const QString &text)
{
    // Selecting all first makes the typed characters replace the old value instead of adding to
    // it.
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    // Return is the commit; typing alone sends nothing.
    QTest::keyClick(box, Qt::Key_Return);
}

// Asks the slider's own style for the handle rectangle, so a press there grabs the handle and
// starts a drag instead of paging along the track.
QPoint handleCentre(QSlider *slider)
{
    // The option is filled from the slider's current state so the style computes the same
    // rectangle it paints.
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.singleStep = slider->singleStep();
    option.pageStep = slider->pageStep();
    option.upsideDown = false;
    option.rect = slider->rect();
    return slider->style()
        ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider)
        .center();
}

// Collects, in arrival order, the first word of each recorded live frame for one address; a frame
// with no words adds 0.
QList<qint32> frameValues(const SimulatedRadio &radio, int word)
{
    QList<qint32> values;
    for (const SimulatedRadio::LiveFrame &f : radio.liveFrames()) {
        if (f.wordAddress == word)
            values << f.words.value(0);
    }
    return values;
}

// Output stopped on the radio's terminal: what the tool writes stays with it until release(),
// as on a line that cannot drain.
class HeldLine
{
public:
    // Opens the radio's device without making it the controlling terminal and without blocking,
    // then suspends output with TCOOFF. If the open fails, m_fd stays negative and isHeld reports
    // false, which each test checks before relying on the hold.
    explicit HeldLine(const QString &device)
        : m_fd(::open(qPrintable(device), O_RDWR | O_NOCTTY | O_NONBLOCK))
    {
        if (m_fd >= 0)
            ::tcflow(m_fd, TCOOFF);
    }
    ~HeldLine() { release(); }
    bool isHeld() const { return m_fd >= 0; }
    // Resumes output before closing, so nothing stays held once the descriptor is gone; resetting
    // m_fd to -1 makes a second call, such as the destructor after an explicit release, do
    // nothing.
    void release()
    {
        if (m_fd < 0)
            return;
        ::tcflow(m_fd, TCOON);
        ::close(m_fd);
        m_fd = -1;
    }

private:
    // Descriptor of the held device, or negative when nothing is held.
    int m_fd;
};

#endif

} // namespace

// Slots under RQ73_WITH_RADIO need the simulated radio; the others run on the data tables, or on a
// window whose port leads to a path that does not exist.
class TstTuning : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void valueTable_data();
    void valueTable();
    void valueTableCoversTheWordMap();
    void transmitWordRule_data();
    void transmitWordRule();
    void frameBytes_data();
    void frameBytes();

#ifdef RQ73_WITH_RADIO
    void examplesReachTheRadio_data();
    void examplesReachTheRadio();
    void oneFramePerCommittedChange_data();
    void oneFramePerCommittedChange();
    void dragFollowsInImageAndBox();
    void clamping_data();
    void clamping();
    void unchangedBoxSendsNothing();
#ifdef RQ73_WITH_RADIO
    void untouchedBoxKeepsTheStoredWord();
#endif
    void badTextIsLikeAnEmptyBox_data();
    void badTextIsLikeAnEmptyBox();
#endif
    void keyFilterAndSelectAfterEnter();
#ifdef RQ73_WITH_RADIO
    void upDownLimits();
    void upDownWorksOnTheStoredWord();
    void refreshShowsAndSendsNothing();
    void transmitTime_data();
    void transmitTime();
#endif
    void squelchLevelsAreShownOnly();

#ifdef RQ73_WITH_RADIO
    void overlappingSendsEndWithTheLatestValue();
    void everyByteArrivesPaced();
    void noPortIsSilent();
    void portThatNeverDrainsIsGivenUp();
    void closingTheWindowStillDeliversTheFrame();
    void squelchTestFrameOnTheWire();
#endif

    void layoutAndCaptions_data();
    void layoutAndCaptions();
    void accessibleNamesAndBuddies_data();
    void accessibleNamesAndBuddies();
    void tabsShowTheirFrames();
    void tabRowsAreBuiltWhenFirstNeeded_data();
    void tabRowsAreBuiltWhenFirstNeeded();
#ifdef RQ73_WITH_RADIO
    void readAndWriteButtons();
    void demoImageFillsEveryGroup();
#endif

private:
    // Private settings directory for the whole run; it must outlive every test, since
    // isolateSettings points the settings there.
    QTemporaryDir m_dir;
#ifdef RQ73_WITH_RADIO
    // Created by init and destroyed by cleanup for each test, so frames recorded in one test never
    // show in the next.
    std::unique_ptr<SimulatedRadio> m_radio;
#endif
    // Owned by the test object through its QObject parent; apply(true) gives the English captions
    // and apply(false) the Chinese ones, as the caption tests show.
    Translations *m_translations = nullptr;
};

void TstTuning::initTestCase()
{
    // Settings are isolated before anything reads them, so the port entries written below stay in
    // the temporary directory.
    QVERIFY(m_dir.isValid());
    isolateSettings(m_dir.path());
    QSettings settings = SettingsStore::openSettings();
    // Where no radio registers itself, a change goes nowhere rather than to a real port.
    for (const int com : {SimCom, DeadCom})
        settings.setValue(QStringLiteral("Ports/COM%1").arg(com),
                          QStringLiteral("/nonexistent/rq73-tuning-port"));
    m_translations = new Translations(this);
}

void TstTuning::init()
{
    // The write as the original program has it; the backed-up, previewed write is tested apart.
    ImageSession::setSafeWriteEnabled(false);
    // Every test starts in English, since the caption tests switch language.
    m_translations->apply(true);
#ifdef RQ73_WITH_RADIO
    // A new radio for each test, registered as SimCom, so that port leads to this radio instead of
    // the missing path set in initTestCase.
    m_radio = std::make_unique<SimulatedRadio>();
    QVERIFY2(m_radio->isOpen(), qPrintable(m_radio->errorString()));
    QVERIFY(m_radio->registerAsComPort(SimCom));
#endif
}

void TstTuning::cleanup()
{
    // Checks the modal answers set up during the test before anything is torn down.
    ModalHelper::verifyAllAnswered();
#ifdef RQ73_WITH_RADIO
    m_radio.reset();
#endif
    // Restores English after a test that switched to Chinese.
    m_translations->apply(true);
}

// ---- the value table, as data ----

void TstTuning::valueTable_data()
{
    // Each row pins one value: its word, the range the row shows, the range it accepts when
    // edited, whether a change is a transmit frame, and the object name of its box.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("word");
    QTest::addColumn<int>("shownLow");
    QTest::addColumn<int>("shownHigh");
    QTest::addColumn<int>("editLow");
    QTest::addColumn<int>("editHigh");
    QTest::addColumn<bool>("transmit");
    QTest::addColumn<QString>("control");

    auto row = [](const char *name, int word, int sl, int sh, int el, int eh, bool tx,
                  const char *control) {
        QTest::newRow(name) << QString::fromLatin1(name) << word << sl << sh << el << eh << tx
                            << QString::fromLatin1(control);
    };
    row("freq-adjust", 0, -300, 300, -300, 300, true, "TextFreqAdjust");
    // Power and deviation pairs interleave: index i of the first table sits at 16 + 2i, plus 1 for
    // deviation. So TextTxDeviation(5) is 16 + 10 + 1 = 27, and index 9, the first AM row, is 34.
    // The second table starts at 80 for index 18, so index 23 is 80 + 2·5 = 90.
    row("fm.low.low.power", 16, 0, 100, 0, 100, true, "TextTxPower(0)");
    row("fm.low.low.deviation", 17, 0, 255, 0, 255, true, "TextTxDeviation(0)");
    row("fm.mid.high.deviation", 27, 0, 255, 0, 255, true, "TextTxDeviation(5)");
    row("fm.high.high.deviation", 33, 0, 255, 0, 255, true, "TextTxDeviation(8)");
    row("am.low.low.power", 34, 0, 100, 0, 100, true, "TextTxPower(9)");
    row("am.low.low.deviation", 35, 0, 100, 0, 100, true, "TextTxDeviation(9)");
    row("am.mid.low.deviation", 41, 0, 100, 0, 100, true, "TextTxDeviation(12)");
    row("am.high.high.deviation", 51, 0, 100, 0, 100, true, "TextTxDeviation(17)");
    row("usb.low.low.power", 80, 0, 100, 0, 100, true, "TextTxPower(18)");
    row("usb.mid.low.power", 86, 0, 100, 0, 100, true, "TextTxPower(21)");
    row("usb.mid.high.power", 90, 0, 100, 0, 100, true, "TextTxPower(23)");
    row("lsb.low.low.power", 98, 0, 100, 0, 100, true, "TextTxPower(27)");
    row("lsb.high.high.deviation", 115, 0, 100, 0, 100, true, "TextTxDeviation(35)");
    // The rate rows show only from 10 but accept 0 to 100, so a stored 5 is kept yet shown as 0,
    // as upDownWorksOnTheStoredWord checks.
    row("bps.low", 61, 10, 100, 0, 100, true, "TextTxBPS(0)");
    row("bps.high", 63, 10, 100, 0, 100, true, "TextTxBPS(2)");
    // Squelch rows, volume rows and the PA microphone are not transmit words; the FM and LSB
    // microphones are.
    row("sq.low", 64, 0, 100, 0, 100, false, "TextSq(0)");
    row("sq.mid", 65, 0, 100, 0, 100, false, "TextSq(1)");
    row("sq.high", 66, 0, 100, 0, 100, false, "TextSq(2)");
    row("volume.am", 67, 0, 100, 0, 100, false, "TextVolume(0)");
    row("volume.pa", 69, 0, 100, 0, 100, false, "TextVolume(2)");
    row("volume.tb", 70, 0, 100, 0, 100, false, "TextVolume(3)");
    row("volume.usb", 76, 0, 100, 0, 100, false, "TextVolume(4)");
    row("volume.lsb", 77, 0, 100, 0, 100, false, "TextVolume(5)");
    row("mic.fm", 71, 0, 100, 0, 100, true, "TextMic(0)");
    row("mic.lsb", 74, 0, 100, 0, 100, true, "TextMic(3)");
    row("mic.pa", 75, 0, 100, 0, 100, false, "TextMic(4)");
    // The four squelch levels sit at 128, 129, 158 and 159, apart from the other words.
    row("level.asq1-on", 128, 0, 100, 0, 100, false, "TextASq(0)");
    row("level.asq1-off", 129, 0, 100, 0, 100, false, "TextASq(1)");
    row("level.sq1-on", 158, 0, 100, 0, 100, false, "TextFSq(0)");
    row("level.sq1-off", 159, 0, 100, 0, 100, false, "TextFSq(1)");
}

void TstTuning::valueTable()
{
    QFETCH(QString, name);
    // Every field is checked, and controlName with the Text prefix must give the box's object
    // name.
    const TuneValues::Value *v = TuneValues::byName(name);
    QVERIFY(v);
    QTEST(v->wordAddress, "word");
    QTEST(v->shownLow, "shownLow");
    QTEST(v->shownHigh, "shownHigh");
    QTEST(v->editLow, "editLow");
    QTEST(v->editHigh, "editHigh");
    QTEST(v->transmit, "transmit");
    QTEST(TuneValues::controlName(*v, "Text"), "control");
}

void TstTuning::valueTableCoversTheWordMap()
{
    // The words of the window: 0, the two power and deviation tables, 61 to 77 and the four
    // squelch levels, each exactly once.
    QSet<int> expected{0, 128, 129, 158, 159};
    // 16 to 51 and 80 to 115 hold 36 words each, 18 power and deviation pairs per table. With 0,
    // the 17 words from 61 to 77 and the four levels, the set holds 94 words.
    for (int w = 16; w <= 51; ++w)
        expected << w;
    for (int w = 61; w <= 77; ++w)
        expected << w;
    for (int w = 80; w <= 115; ++w)
        expected << w;

    QSet<int> words;
    QSet<QString> names;
    int editable = 0;
    for (const TuneValues::Value &v : TuneValues::all()) {
        // A word may appear only once. Both lookups, by name and by group and index, must return
        // this very entry: the comparison is of addresses.
        QVERIFY2(!words.contains(v.wordAddress), qPrintable(v.name));
        words << v.wordAddress;
        names << v.name;
        QVERIFY(!v.name.isEmpty());
        QCOMPARE(TuneValues::byName(v.name), &v);
        QCOMPARE(TuneValues::find(v.group, v.index), &v);
        if (v.editable) {
            ++editable;
            // For editable values the table's transmit flag must agree with isTransmitWord, so the
            // table and the word rule cannot drift apart.
            QCOMPARE(v.transmit, LiveTune::isTransmitWord(v.wordAddress));
        }
    }
    QCOMPARE(words, expected);
    // Equal sizes mean no two values share a name.
    QCOMPARE(names.size(), TuneValues::all().size());
    // One frequency adjustment, 72 power and deviation words, 3 rates, 3 squelch settings, 6
    // volumes and 5 microphones: 90 editable values, the same count as the sliders in
    // layoutAndCaptions.
    QCOMPARE(editable, 1 + 72 + 3 + 3 + 6 + 5);
    QVERIFY(!TuneValues::byName(QStringLiteral("no.such.value")));
}

void TstTuning::transmitWordRule_data()
{
    QTest::addColumn<int>("word");
    QTest::addColumn<bool>("transmit");
    // Neighbouring cases straddle each edge of the rule, 63/64, 70/71, 74/75, 79/80 and 127/128,
    // with 276 as a word past the window's words.
    const QList<std::pair<int, bool>> cases
        = {{0, true},   {15, true},  {51, true},  {63, true},   {64, false},
           {66, false}, {70, false}, {71, true},  {74, true},   {75, false},
           {79, false}, {80, true},  {127, true}, {128, false}, {276, false}};
    for (const auto &[word, transmit] : cases)
        QTest::addRow("word %d", word) << word << transmit;
}

void TstTuning::transmitWordRule()
{
    QFETCH(int, word);
    QTEST(LiveTune::isTransmitWord(word), "transmit");
}

void TstTuning::frameBytes_data()
{
    QTest::addColumn<int>("word");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("txIndex");
    QTest::addColumn<QByteArray>("frame");
    // Each case writes one word into a fresh image and compares the whole frame. txIndex is the
    // selected transmit time: -1 selects none, and -7 is a damaged stored value. The two power 90
    // cases differ only in txIndex, which shows that index's effect alone.
    QTest::newRow("freq -5, 3 s") << 0 << -5 << 2 << hex("54554E4532000001FBFFFFFF");
    QTest::newRow("sq 30 in 65") << 65 << 30 << 4 << hex("54554E45024100011E000000");
    QTest::newRow("power 90, none") << 90 << 55 << -1 << hex("54554E45025A000137000000");
    QTest::newRow("power 90, 10 s") << 90 << 55 << 9 << hex("54554E45A25A000137000000");
    QTest::newRow("word 300") << 300 << 1 << 0 << hex("54554E45022C010101000000");
    QTest::newRow("damaged index") << 16 << 1 << -7 << hex("54554E450210000101000000");
}

void TstTuning::frameBytes()
{
    QFETCH(int, word);
    QFETCH(int, value);
    QFETCH(int, txIndex);
    RadioImage image;
    // The frame is built from the word as stored in the image, so the value goes in through
    // WriteImageWord.
    image.WriteImageWord(word, value);
    QTEST(LiveTune::tuneDataFrame(word, txIndex, image), "frame");
}

// ---- the window on the simulated radio ----

#ifdef RQ73_WITH_RADIO
void TstTuning::examplesReachTheRadio_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("txTime");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("frame");
    // The same kind of frames as in frameBytes, this time reached by typing into a row; txTime is
    // set on the session before the rows are filled.
    QTest::newRow("frequency -5 with 3")
        << "freq-adjust" << 2 << "-5" << hex("54554E4532000001FBFFFFFF");
    QTest::newRow("squelch 30 in 65") << "sq.mid" << 5 << "30" << hex("54554E45024100011E000000");
    QTest::newRow("power 90, nothing selected")
        << "usb.mid.high.power" << -1 << "55" << hex("54554E45025A000137000000");
    QTest::newRow("row 3 of USB") << "usb.mid.low.power" << 5 << "40"
                                  << hex("54554E456256000128000000");
    QTest::newRow("PA volume") << "volume.pa" << 5 << "70" << hex("54554E450245000146000000");
    QTest::newRow("PA microphone") << "mic.pa" << 5 << "33" << hex("54554E45024B000121000000");
    QTest::newRow("FM microphone") << "mic.fm" << 0 << "20" << hex("54554E451247000114000000");
    QTest::newRow("data rate 5") << "bps.low" << 9 << "5" << hex("54554E45A23D000105000000");
    QTest::newRow("AM deviation") << "am.mid.low.deviation" << 1 << "99"
                                  << hex("54554E452229000163000000");
}

void TstTuning::examplesReachTheRadio()
{
    QFETCH(QString, name);
    QFETCH(int, txTime);
    QFETCH(QString, typed);
    Window w;
    w.session.setTuneTxTime(txTime);
    // The refresh after setTuneTxTime lets the window take up the stored time before the change.
    w.form->AnalyseTuneData();
    TuneValueRow *row = w.form->row(name);
    QVERIFY(row);

    typeAndEnter(row->text(), typed);
    TRY_COMPARE_WITH_TIMEOUT(m_radio->liveFrames().size(), 1, WaitMs);
    QTEST(m_radio->liveFrames().first().frame, "frame");
    // The box keeps the typed text and the session holds its number, so the frame came from the
    // stored word.
    QCOMPARE(row->text()->text(), typed);
    QCOMPARE(w.session.word(row->value().wordAddress), typed.toInt());
    // Once the sender is idle there must still be exactly one frame and no read request: a live
    // change never reads from the radio.
    TRY_VERIFY_WITH_TIMEOUT(!w.form->liveSender().isBusy(), WaitMs);
    QCOMPARE(m_radio->liveFrames().size(), 1);
    QVERIFY(m_radio->requests().isEmpty());
}

void TstTuning::oneFramePerCommittedChange_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("expected");
    // The row starts at 50.
    QTest::newRow("slider drag") << "drag" << -1;
    QTest::newRow("slider click on the track") << "click" << 55;
    QTest::newRow("slider key") << "key" << 51;
    QTest::newRow("slider page key") << "pagekey" << 55;
    QTest::newRow("box, Enter") << "enter" << 77;
    QTest::newRow("box, focus leaves") << "focus" << 78;
    QTest::newRow("up") << "up" << 51;
    QTest::newRow("down") << "down" << 49;
}

void TstTuning::oneFramePerCommittedChange()
{
    QFETCH(QString, how);
    QFETCH(int, expected);
    Window w;
    const char *name = "fm.mid.low.power";
    // fm.mid.low.power is FM index 3, word 16 + 2·3 = 22, which the frame check below names by
    // number.
    w.startWith(w.row(name)->value().wordAddress, 50);
    TuneValueRow *row = w.row(name);
    QSlider *slider = row->slider();
    QCOMPARE(slider->value(), 50);
    // Tab 1 shows the FM rows; the slider must be visible before mouse events can land on it.
    w.form->findChild<QTabBar *>(QStringLiteral("TabStrip1"))->setCurrentIndex(1);
    TRY_VERIFY(slider->isVisible());

    if (how == QStringLiteral("drag")) {
        // Pressing on the handle starts a drag. Moves in 10-pixel steps up to 60 and a release
        // there commit once, at whatever value the handle reached.
        const QPoint from = handleCentre(slider);
        QTest::mousePress(slider, Qt::LeftButton, {}, from);
        QVERIFY(slider->isSliderDown());
        for (int dx = 10; dx <= 60; dx += 10)
            QTest::mouseMove(slider, from + QPoint(dx, 0));
        QTest::mouseRelease(slider, Qt::LeftButton, {}, from + QPoint(60, 0));
        expected = slider->value();
        QVERIFY(expected > 50);
    } else if (how == QStringLiteral("click")) {
        // Right of the handle, well away from it.
        QTest::mouseClick(slider, Qt::LeftButton, {},
                          QPoint(slider->width() - 3, slider->height() / 2));
    } else if (how == QStringLiteral("key")) {
        slider->setFocus();
        QTest::keyClick(slider, Qt::Key_Right);
    } else if (how == QStringLiteral("pagekey")) {
        slider->setFocus();
        QTest::keyClick(slider, Qt::Key_PageUp);
    } else if (how == QStringLiteral("enter")) {
        typeAndEnter(row->text(), QStringLiteral("77"));
    } else if (how == QStringLiteral("focus")) {
        // Typing alone sends nothing; only the loss of focus commits the 78.
        row->text()->setFocus();
        row->text()->selectAll();
        QTest::keyClicks(row->text(), QStringLiteral("78"));
        QVERIFY(m_radio->liveFrames().isEmpty());
        row->text()->clearFocus();
    } else if (how == QStringLiteral("up")) {
        QTest::mouseClick(row->upButton(), Qt::LeftButton);
    } else if (how == QStringLiteral("down")) {
        QTest::mouseClick(row->downButton(), Qt::LeftButton);
    }

    // Waits for the one frame, then for the sender to go idle, and checks the count again so that
    // a late second frame would be caught.
    TRY_COMPARE_WITH_TIMEOUT(m_radio->liveFrames().size(), 1, WaitMs);
    TRY_VERIFY_WITH_TIMEOUT(!w.form->liveSender().isBusy(), WaitMs);
    QCOMPARE(m_radio->liveFrames().size(), 1);
    const SimulatedRadio::LiveFrame &f = m_radio->liveFrames().first();
    QCOMPARE(f.wordAddress, 22);
    QCOMPARE(f.words, QList<qint32>{expected});
    // The image was started with the start-up transmit time, which the frame carries as 6 seconds.
    QCOMPARE(f.transmitSeconds, 6);
    // Word, box and slider all agree with the frame after the commit.
    QCOMPARE(w.word(name), expected);
    QCOMPARE(row->text()->text(), QString::number(expected));
    QCOMPARE(slider->value(), expected);
}

void TstTuning::dragFollowsInImageAndBox()
{
    Window w;
    TuneValueRow *row = w.row("freq-adjust");
    QSlider *slider = row->slider();
    // The frequency row lies outside the tabs, so it is visible without choosing one.
    QVERIFY(slider->isVisible());
    const QPoint from = handleCentre(slider);
    QTest::mousePress(slider, Qt::LeftButton, {}, from);
    QList<int> seen;
    for (int dx = 15; dx <= 90; dx += 15) {
        QTest::mouseMove(slider, from + QPoint(dx, 0));
        // While the handle moves, the word and the box follow it, and nothing is sent yet.
        QCOMPARE(w.word("freq-adjust"), slider->value());
        QCOMPARE(row->text()->text(), QString::number(slider->value()));
        seen << slider->value();
    }
    // The handle really moved right, so the checks inside the loop saw changing values.
    QVERIFY(seen.last() > seen.first());
    QVERIFY(m_radio->liveFrames().isEmpty());
    QVERIFY(!w.form->liveSender().isBusy());
    // Release is the commit: exactly one frame, carrying the value the handle ended on.
    QTest::mouseRelease(slider, Qt::LeftButton, {}, from + QPoint(90, 0));
    TRY_COMPARE_WITH_TIMEOUT(m_radio->liveFrames().size(), 1, WaitMs);
    QCOMPARE(m_radio->liveFrames().first().words, QList<qint32>{slider->value()});
}

void TstTuning::clamping_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // Typed values beyond a row's edit range are pulled to its nearest end. -99999999 still fits
    // an int and becomes -300; FM deviation accepts up to 255, AM deviation only 100.
    QTest::newRow("frequency 500") << "freq-adjust"
                                   << "500"
                                   << "300";
    QTest::newRow("frequency -400") << "freq-adjust"
                                    << "-400"
                                    << "-300";
    QTest::newRow("frequency -99999999") << "freq-adjust"
                                         << "-99999999"
                                         << "-300";
    QTest::newRow("FM deviation row 5 takes 200") << "fm.mid.high.deviation"
                                                  << "200"
                                                  << "200";
    QTest::newRow("FM deviation 999") << "fm.mid.high.deviation"
                                      << "999"
                                      << "255";
    QTest::newRow("AM deviation row 12 clamps 200") << "am.mid.low.deviation"
                                                    << "200"
                                                    << "100";
    QTest::newRow("power 101") << "lsb.high.high.power"
                               << "101"
                               << "100";
    QTest::newRow("volume 500") << "volume.tb"
                                << "500"
                                << "100";
}

void TstTuning::clamping()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    Window w;
    TuneValueRow *row = w.form->row(name);
    // The clamped value is what the box, the word, the slider and the frame all carry.
    typeAndEnter(row->text(), typed);
    QCOMPARE(row->text()->text(), shown);
    QCOMPARE(w.session.word(row->value().wordAddress), shown.toInt());
    QCOMPARE(row->slider()->value(), shown.toInt());
    TRY_COMPARE_WITH_TIMEOUT(m_radio->liveFrames().size(), 1, WaitMs);
    QCOMPARE(m_radio->liveFrames().first().words, QList<qint32>{shown.toInt()});
}

void TstTuning::unchangedBoxSendsNothing()
{
    Window w;
    TuneValueRow *sq = w.row("sq.low");
    TuneValueRow *vol = w.row("volume.am");
    // Enter on an unchanged box, focus in and out, a cleared box that gets the slider's value
    // back: nothing changed, nothing is sent. Then one real change, the only frame.
    typeAndEnter(sq->text(), QStringLiteral("0"));
    sq->text()->setFocus();
    sq->text()->clearFocus();
    sq->text()->setFocus();
    sq->text()->selectAll();
    QTest::keyClick(sq->text(), Qt::Key_Backspace);
    QCOMPARE(sq->text()->text(), QString());
    sq->text()->clearFocus();
    // Leaving an emptied box puts the slider's value back instead of committing an empty value.
    QCOMPARE(sq->text()->text(), QStringLiteral("0"));
    typeAndEnter(vol->text(), QStringLiteral("9"));
    TRY_COMPARE_WITH_TIMEOUT(m_radio->liveFrames().size(), 1, WaitMs);
    TRY_VERIFY_WITH_TIMEOUT(!w.form->liveSender().isBusy(), WaitMs);
    QCOMPARE(m_radio->liveFrames().size(), 1);
    // Word 67 is volume.am, so the volume change is the only frame.
    QCOMPARE(m_radio->liveFrames().first().wordAddress, 67);
}

#ifdef RQ73_WITH_RADIO
void TstTuning::untouchedBoxKeepsTheStoredWord()
{
    Window w;
    // Word 80 is usb.low.low.power; 150 lies beyond its 0 to 100 shown range, so the row shows 0.
    w.startWith(80, 150);
    QLineEdit *box = w.row("usb.low.low.power")->text();
    QCOMPARE(box->text(), QStringLiteral("0"));
    // Passing through the box that shows 0 for the stored 150 leaves the word alone.
    box->setFocus();
    box->clearFocus();
    QCOMPARE(w.word("usb.low.low.power"), 150);
    // The same box edited and left: the typed value is the change.
    box->setFocus();
    // Backspace removes the shown 0, so the box then holds just the typed 7.
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, QStringLiteral("7"));
    box->clearFocus();
    QCOMPARE(w.word("usb.low.low.power"), 7);
    TRY_COMPARE_WITH_TIMEOUT(m_radio->liveFrames().size(), 1, WaitMs);
    QCOMPARE(m_radio->liveFrames().first().words, QList<qint32>{7});
}
#endif

// Text the key filter would never let through, set directly as a paste would leave it; each one
// commits as if the box were empty.
void TstTuning::badTextIsLikeAnEmptyBox_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("lone minus") << "freq-adjust"
                                << "-";
    QTest::newRow("pasted letters") << "freq-adjust"
                                    << "abc";
    QTest::newRow("pasted letters, three-digit box") << "mic.am"
                                                     << "x1";
    QTest::newRow("too long for a number") << "freq-adjust"
                                           << "99999999999999";
    QTest::newRow("empty") << "volume.fm"
                           << "";
}

void TstTuning::badTextIsLikeAnEmptyBox()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    Window w;
    TuneValueRow *row = w.form->row(name);
    const int word = row->value().wordAddress;
    // The slider stands at 40 while the word holds 41: the commit puts the slider's 40 back.
    // The window follows every change it hears of, so the 41 is written while it hears nothing;
    // otherwise slider and word could only differ at a word shown as 0, where a bad text read as
    // 0 would look right too.
    w.startWith(word, 40);
    {
        const QSignalBlocker unheard(&w.session);
        w.session.edit({{word, 41}}, ImageSession::LiveKind::None);
    }
    QCOMPARE(row->slider()->value(), 40);
    QCOMPARE(w.session.word(word), 41);
    row->text()->setText(text); // as a paste leaves it: the key filter never saw it
    row->commitText();
    // The bad text commits the slider's 40, which differs from the stored 41, so one frame with 40
    // goes out.
    QCOMPARE(row->text()->text(), QStringLiteral("40"));
    QCOMPARE(w.session.word(word), 40);
    TRY_COMPARE_WITH_TIMEOUT(m_radio->liveFrames().size(), 1, WaitMs);
    QCOMPARE(m_radio->liveFrames().first().words, QList<qint32>{40});
}
#endif

void TstTuning::keyFilterAndSelectAfterEnter()
{
    Window w;
    QLineEdit *freq = w.row("freq-adjust")->text();
    freq->setFocus();
    freq->clear();
    // The filter drops letters and keeps a minus only as the first character of a box whose range
    // goes below zero.
    QTest::keyClicks(freq, QStringLiteral("a-"));
    QCOMPARE(freq->text(), QStringLiteral("-"));
    // A second minus, the x and the dot are dropped, leaving -123.
    QTest::keyClicks(freq, QStringLiteral("12-x.3"));
    QCOMPARE(freq->text(), QStringLiteral("-123"));
    // Enter keeps the text and selects all of it.
    QTest::keyClick(freq, Qt::Key_Return);
    QCOMPARE(freq->text(), QStringLiteral("-123"));
    QCOMPARE(freq->selectedText(), QStringLiteral("-123"));
    // The selection lets the next typed value replace the old one.
    QTest::keyClicks(freq, QStringLiteral("7"));
    QCOMPARE(freq->text(), QStringLiteral("7"));

    QLineEdit *power = w.row("am.low.low.power")->text();
    power->setFocus();
    power->clear();
    // The power box takes no minus and no fourth digit, so -1234 becomes 123.
    QTest::keyClicks(power, QStringLiteral("-1234"));
    QCOMPARE(power->text(), QStringLiteral("123"));
    QTest::keyClick(power, Qt::Key_Backspace);
    QCOMPARE(power->text(), QStringLiteral("12"));
    // Leaving the box commits without selecting.
    power->clearFocus();
    QCOMPARE(power->selectedText(), QString());
    QCOMPARE(w.word("am.low.low.power"), 12);
}

#ifdef RQ73_WITH_RADIO
void TstTuning::upDownLimits()
{
    Window w;
    TuneValueRow *freq = w.row("freq-adjust");
    // At 300, the top of the frequency range, up changes nothing; at -300, down changes nothing.
    // Neither sends a frame.
    w.startWith(0, 300);
    freq->stepUp();
    QCOMPARE(w.word("freq-adjust"), 300);
    w.startWith(0, -300);
    freq->stepDown();
    QCOMPARE(w.word("freq-adjust"), -300);
    // -299 is the one real change, hence the one frame.
    freq->stepUp();
    QCOMPARE(w.word("freq-adjust"), -299);
    QCOMPARE(freq->text()->text(), QStringLiteral("-299"));
    TRY_COMPARE_WITH_TIMEOUT(m_radio->liveFrames().size(), 1, WaitMs);
    TRY_VERIFY_WITH_TIMEOUT(!w.form->liveSender().isBusy(), WaitMs);
    QCOMPARE(m_radio->liveFrames().size(), 1);
    QCOMPARE(m_radio->liveFrames().first().words, QList<qint32>{-299});
}

void TstTuning::upDownWorksOnTheStoredWord()
{
    Window w;
    TuneValueRow *power = w.row("usb.low.low.power");
    w.startWith(80, 150);
    // Shown as 0, the word itself untouched.
    QCOMPARE(power->text()->text(), QStringLiteral("0"));
    QCOMPARE(power->slider()->value(), 0);
    QCOMPARE(w.word("usb.low.low.power"), 150);
    // Up has no room above 100; down steps from the stored 150, and the slider stands at the
    // end of its range nearest to the word.
    power->stepUp();
    QCOMPARE(w.word("usb.low.low.power"), 150);
    power->stepDown();
    QCOMPARE(w.word("usb.low.low.power"), 149);
    QCOMPARE(power->text()->text(), QStringLiteral("149"));
    // The slider can only show 0 to 100, so it stands at 100 while the word holds 149.
    QCOMPARE(power->slider()->value(), 100);
    TRY_COMPARE_WITH_TIMEOUT(m_radio->liveFrames().size(), 1, WaitMs);
    QCOMPARE(m_radio->liveFrames().first().words, QList<qint32>{149});

    // A rate of 5 may be stored, but a refresh shows 0 for it.
    typeAndEnter(w.row("bps.mid")->text(), QStringLiteral("5"));
    QCOMPARE(w.word("bps.mid"), 5);
    // The refresh shows 0, since 5 lies below the shown low of 10 that the rate rows have in
    // valueTable, yet it leaves the stored 5 alone.
    w.form->AnalyseTuneData();
    QCOMPARE(w.row("bps.mid")->text()->text(), QStringLiteral("0"));
    QCOMPARE(w.word("bps.mid"), 5);
}

void TstTuning::refreshShowsAndSendsNothing()
{
    Window w;
    RadioImage before;
    // Every word is set one below its shown top so each row shows a value in its own range; the
    // two writes after it override words 0 and 17.
    for (const TuneValues::Value &v : TuneValues::all())
        before.WriteImageWord(v.wordAddress, v.shownHigh - 1);
    before.WriteImageWord(0, -120);
    before.WriteImageWord(17, 300); // beyond every range
    w.startWith(before);
    w.form->AnalyseTuneData();
    // Refreshing writes nothing back: the image is unchanged and the session not marked modified.
    QCOMPARE(w.session.image(), before);
    QVERIFY(!w.session.isModified());
    QCOMPARE(w.row("freq-adjust")->slider()->value(), -120);
    // Word 17 holds 300, above the 255 it can show, so its box shows 0.
    QCOMPARE(w.row("fm.low.low.deviation")->text()->text(), QStringLiteral("0"));
    // fm.mid.low.deviation shows at most 255, so it stands at 255 - 1 = 254.
    QCOMPARE(w.row("fm.mid.low.deviation")->slider()->value(), 254);
    // The level shows at most 100, so it shows 99.
    QCOMPARE(w.row("level.sq1-on")->text()->text(), QStringLiteral("99"));
    QVERIFY(!w.form->liveSender().isBusy());

    // A change after the refresh is the one and only frame the radio sees.
    w.row("volume.lsb")->stepDown();
    TRY_VERIFY_WITH_TIMEOUT(!w.form->liveSender().isBusy(), WaitMs);
    TRY_COMPARE_WITH_TIMEOUT(m_radio->liveFrames().size(), 1, WaitMs);
    QCOMPARE(m_radio->liveFrames().first().wordAddress, 77);
}

void TstTuning::transmitTime_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("storedAfter");
    QTest::addColumn<int>("command");
    // stored is the session's transmit time index, selected the combo index after a refresh, and
    // storedAfter what the session then holds. 12 and 10 fall back to index 0 and are stored so,
    // while -7 selects nothing yet stays stored. command is the frame's expected command byte for
    // each case.
    QTest::newRow("start-up 5 selects 6") << 5 << 5 << 5 << 0x62;
    QTest::newRow("12 from a file") << 12 << 0 << 0 << 0x12;
    QTest::newRow("10") << 10 << 0 << 0 << 0x12;
    QTest::newRow("9") << 9 << 9 << 9 << 0xA2;
    QTest::newRow("-1 selects nothing") << -1 << -1 << -1 << 0x02;
    QTest::newRow("damaged -7") << -7 << -1 << -7 << 0x02;
}

void TstTuning::transmitTime()
{
    QFETCH(int, stored);
    Window w;
    auto *combo = w.form->findChild<QComboBox *>(QStringLiteral("ComboTxTime"));
    // Ten choices, shown as 1 to 10 seconds.
    QCOMPARE(combo->count(), 10);
    QCOMPARE(combo->itemText(0), QStringLiteral("1"));
    QCOMPARE(combo->itemText(9), QStringLiteral("10"));
    w.session.setTuneTxTime(stored);
    w.form->AnalyseTuneData();
    QTEST(combo->currentIndex(), "selected");
    QTEST(static_cast<int>(w.session.tuneTxTime()), "storedAfter");
    // The first frame after the refresh shows which time the sender took.
    w.row("fm.low.low.power")->stepUp();
    TRY_COMPARE_WITH_TIMEOUT(m_radio->liveFrames().size(), 1, WaitMs);
    QTEST(m_radio->liveFrames().first().command, "command");

    // Choosing a time stores it and sends nothing; the next transmit frame carries it.
    TRY_VERIFY_WITH_TIMEOUT(!w.form->liveSender().isBusy(), WaitMs);
    // Index 2 is stored at once, and the next transmit frame carries it.
    combo->setCurrentIndex(2);
    QCOMPARE(w.session.tuneTxTime(), 2);
    w.row("fm.low.low.power")->stepUp();
    TRY_COMPARE_WITH_TIMEOUT(m_radio->liveFrames().size(), 2, WaitMs);
    QCOMPARE(m_radio->liveFrames().at(1).command, 0x32);
}
#endif

void TstTuning::squelchLevelsAreShownOnly()
{
    Window w;
    RadioImage image;
    // 158 is level.sq1-on and 129 is level.asq1-off; 101 lies outside the 0 to 100 the levels
    // show, so that box shows 0.
    image.WriteImageWord(158, 45);
    image.WriteImageWord(129, 101);
    w.startWith(image);
    TuneValueRow *on = w.row("level.sq1-on");
    QCOMPARE(on->text()->text(), QStringLiteral("45"));
    // A level is a read-only box with no slider.
    QVERIFY(on->text()->isReadOnly());
    QVERIFY(!on->slider());
    QCOMPARE(w.row("level.asq1-off")->text()->text(), QStringLiteral("0"));
    QCOMPARE(on->text()->objectName(), QStringLiteral("TextFSq(0)"));
    QCOMPARE(on->label()->text(), QStringLiteral("SQ1 On:"));
}

// ---- the live link ----

#ifdef RQ73_WITH_RADIO
void TstTuning::overlappingSendsEndWithTheLatestValue()
{
    Window w;
    LiveTuneSender &sender = w.form->liveSender();
    QSignalSpy finished(&sender, &LiveTuneSender::frameFinished);
    TuneValueRow *freq = w.row("freq-adjust");
    TuneValueRow *vol = w.row("volume.usb");
    // Forty changes of two words without the event loop running in between: every one arrives
    // while a frame is still going out.
    for (int i = 0; i < 20; ++i) {
        freq->stepUp();
        vol->stepUp();
        // The sender stays busy through all forty calls, because the event loop never runs to
        // finish a frame.
        QVERIFY(sender.isBusy());
    }
    TRY_VERIFY_WITH_TIMEOUT(!sender.isBusy(), WaitMs);
    const QList<qint32> freqFrames = frameValues(*m_radio, 0);
    const QList<qint32> volFrames = frameValues(*m_radio, 76);
    QVERIFY(!freqFrames.isEmpty());
    QVERIFY(!volFrames.isEmpty());
    // Frames may be merged, but the last one for each word carries the final 20, and values never
    // go backwards.
    QCOMPARE(freqFrames.last(), 20);
    QCOMPARE(volFrames.last(), 20);
    // No frame is older than the one before it.
    QVERIFY(std::is_sorted(freqFrames.begin(), freqFrames.end()));
    QVERIFY(std::is_sorted(volFrames.begin(), volFrames.end()));
    // Each recorded frame matches one frameFinished signal, and each signal reports Sent.
    QCOMPARE(m_radio->liveFrames().size(), finished.count());
    for (const QList<QVariant> &args : finished)
        QCOMPARE(args.at(1).value<LiveFrameOutcome>(), LiveFrameOutcome::Sent);

    // The port is free again: the next change goes out alone.
    freq->stepDown();
    // 20 stepped down is 19.
    TRY_COMPARE_WITH_TIMEOUT(frameValues(*m_radio, 0).last(), 19, WaitMs);
    TRY_VERIFY_WITH_TIMEOUT(!sender.isBusy(), WaitMs);

    // A frame that cannot leave yet, and changes piling up behind it while the event loop runs:
    // the frame in the line keeps its value, the waiting ones end with the latest.
    m_radio->clearRecords();
    HeldLine line(m_radio->devicePath());
    QVERIFY(line.isHeld());
    freq->stepUp(); // 20, held in the line
    // With the loop running, five more changes wait behind the held frame: freq reaches 25 and
    // volume.usb steps from 20 down to 15.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        freq->stepUp();
        vol->stepDown();
        QVERIFY(sender.isBusy());
    }
    // Nothing arrives while the line is held.
    QVERIFY(m_radio->liveFrames().isEmpty());
    line.release();
    TRY_VERIFY_WITH_TIMEOUT(!sender.isBusy(), WaitMs);
    // The held frame keeps its 20; the waiting changes collapse to the last value of each word, 25
    // and 15.
    QCOMPARE(frameValues(*m_radio, 0), (QList<qint32>{20, 25}));
    QCOMPARE(frameValues(*m_radio, 76), QList<qint32>{15});
    QCOMPARE(w.word("freq-adjust"), 25);
}

void TstTuning::everyByteArrivesPaced()
{
    m_radio->setPaced(true);
    Window w;
    const char *names[] = {"freq-adjust", "lsb.high.high.deviation", "mic.usb", "sq.high"};
    int sent = 0;
    // 25 rounds of four words make 100 frames, each waited for before the next change.
    for (int round = 0; round < 25; ++round) {
        for (const char *name : names) {
            w.row(name)->stepUp();
            ++sent;
            // One change at a time, each waiting for the last to reach the radio.
            TRY_COMPARE_WITH_TIMEOUT(m_radio->liveFrames().size(), sent, WaitMs);
            QCOMPARE(m_radio->liveFrames().last().words, QList<qint32>{w.word(name)});
        }
    }
    TRY_VERIFY_WITH_TIMEOUT(!w.form->liveSender().isBusy(), WaitMs);
    // Twelve bytes per frame, so 1200 bytes: nothing extra and nothing lost between frames.
    QCOMPARE(m_radio->receivedBytes().size(), qsizetype(12) * sent);
}

void TstTuning::noPortIsSilent()
{
    // DeadCom maps to a path with no device, so each frame ends as PortMissing and no message box
    // appears.
    Window w(DeadCom);
    QSignalSpy finished(&w.form->liveSender(), &LiveTuneSender::frameFinished);
    typeAndEnter(w.row("freq-adjust")->text(), QStringLiteral("12"));
    w.row("sq.low")->stepUp();
    // Both changes finish; the sender does not stop at the first failure.
    TRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, WaitMs);
    QCOMPARE(finished.at(0).at(1).value<LiveFrameOutcome>(), LiveFrameOutcome::PortMissing);
    QVERIFY(!w.form->liveSender().isBusy());
    // The edits still land in the session and the box; only the sending failed.
    QCOMPARE(w.word("freq-adjust"), 12);
    QCOMPARE(w.row("freq-adjust")->text()->text(), QStringLiteral("12"));
    QCOMPARE(w.word("sq.low"), 1);
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(m_radio->liveFrames().isEmpty());

    // A radio registered later is reached by the next change.
    w.state.ComPortNumber = SimCom;
    w.row("sq.low")->stepUp();
    TRY_COMPARE_WITH_TIMEOUT(m_radio->liveFrames().size(), 1, WaitMs);
    // sq.low went from 0 to 1 unsent, so this step sends 2.
    QCOMPARE(m_radio->liveFrames().first().words, QList<qint32>{2});
}

void TstTuning::portThatNeverDrainsIsGivenUp()
{
    HeldLine line(m_radio->devicePath());
    QVERIFY(line.isHeld());

    // A sender of its own, outside any window, sending straight to SimCom.
    LiveTuneSender sender;
    // With no drain within 150 ms the frame is given up instead of being waited on forever.
    sender.setDrainLimitMs(150);
    QSignalSpy finished(&sender, &LiveTuneSender::frameFinished);
    QSignalSpy idle(&sender, &LiveTuneSender::idle);
    RadioImage image;
    image.WriteImageWord(64, 7);
    // The callback reads image by reference when it builds the frame.
    sender.send(SimCom, 64, [&image] { return LiveTune::tuneDataFrame(64, 0, image); });
    QVERIFY(sender.isBusy());
    TRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, WaitMs);
    QCOMPARE(finished.first().at(1).value<LiveFrameOutcome>(), LiveFrameOutcome::NeverDrained);
    TRY_VERIFY_WITH_TIMEOUT(idle.count() >= 1, WaitMs);
    QVERIFY(!sender.isBusy());

    // The line runs again: the next frame goes out whole, and the given-up one never does.
    line.release();
    image.WriteImageWord(64, 8);
    sender.send(SimCom, 64, [&image] { return LiveTune::tuneDataFrame(64, 0, image); });
    TRY_COMPARE_WITH_TIMEOUT(m_radio->liveFrames().size(), 1, WaitMs);
    // Only the frame built from 8 arrives; the given-up one with 7 never does.
    QCOMPARE(m_radio->liveFrames().first().frame, hex("54554E450240000108000000"));
    TRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, WaitMs);
    QCOMPARE(finished.at(1).at(1).value<LiveFrameOutcome>(), LiveFrameOutcome::Sent);
}

void TstTuning::closingTheWindowStillDeliversTheFrame()
{
    // Held in a unique_ptr so the form, and later the whole Window, can go at chosen points.
    auto w = std::make_unique<Window>();
    // The window must not wait on closing: the line stays held until after the form is gone.
    w->settleOnClose = false;
    HeldLine line(m_radio->devicePath());
    QVERIFY(line.isHeld());
    // Two changes of one word and one of another, then the window goes at once, with the first
    // frame still in the line.
    w->row("volume.fm")->stepUp();
    w->row("mic.am")->stepUp();
    w->row("mic.am")->stepUp();
    QVERIFY(w->form->liveSender().isBusy());
    // The link is the session's: the window going takes nothing with it.
    w->form.reset();
    // Twenty passes of the event loop give the link every chance to send; the held line keeps
    // anything from arriving.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    QVERIFY(m_radio->liveFrames().isEmpty());
    line.release();
    // After release, word 68 (volume.fm) arrives once with 1, and word 72 (mic.am) ends at 2,
    // though the window that made the changes is gone.
    TRY_VERIFY_WITH_TIMEOUT(!frameValues(*m_radio, 72).isEmpty(), WaitMs);
    w.reset();
    // Resetting the Window waits for the link to go idle, so every frame has arrived by now.
    QCOMPARE(frameValues(*m_radio, 68), QList<qint32>{1});
    QCOMPARE(frameValues(*m_radio, 72).last(), 2);
}

void TstTuning::squelchTestFrameOnTheWire()
{
    // The words are written in pairs starting at 276 and 130, and each send names the first word
    // of its pair.
    RadioImage image;
    image.WriteImageWord(276, 500);
    image.WriteImageWord(277, 400);
    image.WriteImageWord(130, 9);
    image.WriteImageWord(131, -2);
    LiveTuneSender sender;
    // Two sends back to back; the radio must record them in the order they were sent.
    sender.send(SimCom, 276, [&image] { return LiveTune::squelchTestFrame(276, image); });
    sender.send(SimCom, 130, [&image] { return LiveTune::squelchTestFrame(130, image); });
    TRY_COMPARE_WITH_TIMEOUT(m_radio->liveFrames().size(), 2, WaitMs);
    QCOMPARE(m_radio->liveFrames().at(0).frame, hex("54554E4506F60002F401000090010000"));
    QCOMPARE(m_radio->liveFrames().at(1).frame, hex("54554E450682000209000000FEFFFFFF"));
    QCOMPARE(LiveTune::squelchFrameAddress(278), 128);
}
#endif

// ---- captions, names, layout ----

void TstTuning::layoutAndCaptions_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QStringList>("expected"); // object name, text
    // Each object name is followed by its expected text. The text is read as a label's text, a
    // button's text, a group box's title or else the window title, checked in that order.
    QTest::newRow("English") << true
                             << QStringList{"FormTune",
                                            "Tune Data",
                                            "CommandWrite",
                                            "Write TuneData",
                                            "CommandRead",
                                            "Read TuneData",
                                            "LabelFreqAdjust",
                                            "Frequency Adjust",
                                            "LabelTxTime",
                                            "Tx Time(S)",
                                            "FrameFM",
                                            "FM Setting",
                                            "FrameAM",
                                            "AM Setting",
                                            "FrameUsb",
                                            "USB Setting",
                                            "FrameLsb",
                                            "LSB Setting",
                                            "LabelTxPower(0)",
                                            "Low BandLow Power",
                                            "LabelTxPower(5)",
                                            "Mid BandHigh　Power",
                                            "LabelTxPower(35)",
                                            "High BandHigh　Power",
                                            "LabelTxDeviation(20)",
                                            "Tx Deviation",
                                            "FrameRx",
                                            "RX Setting",
                                            "LabelSq(0)",
                                            "Low Band SQ",
                                            "LabelSq(2)",
                                            "High Band SQ",
                                            "FrameTxBPS",
                                            "TX Setting",
                                            "LabelTxBPS(1)",
                                            "Mid Band BPS",
                                            "FrameVolume",
                                            "Other",
                                            "LabelVolume(0)",
                                            "AM Volume",
                                            "LabelVolume(3)",
                                            "TB Volume",
                                            "LabelVolume(5)",
                                            "LSB Volume",
                                            "LabelMic(0)",
                                            "FM Mic Deviation",
                                            "LabelMic(4)",
                                            "PA Mic Deviation",
                                            "LabelSqLevel(0)",
                                            "SQ1 On:",
                                            "LabelSqLevel(3)",
                                            "ASQ1 Off:"};
    QTest::newRow("Chinese") << false
                             << QStringList{
                                    "FormTune",         "调谐数据",         "CommandWrite",
                                    "写调谐数据",       "CommandRead",      "读调谐数据",
                                    "LabelFreqAdjust",  "频率校准",         "LabelTxTime",
                                    "发射时长(秒)",     "FrameFM",          "调频设置",
                                    "FrameAM",          "调幅设置",         "FrameUsb",
                                    "USB设置",          "FrameLsb",         "LSB设置",
                                    "LabelTxPower(0)",  "低频段低功率",     "LabelTxPower(5)",
                                    "中频段高功率",     "LabelTxPower(14)", "中频段高功率",
                                    "LabelTxPower(35)", "高频段高功率",     "LabelTxDeviation(20)",
                                    "发射频偏",         "FrameRx",          "接收选项",
                                    "LabelSq(0)",       "低频段接收灵敏度", "LabelSq(2)",
                                    "高频段接收灵敏度", "FrameTxBPS",       "发射选项",
                                    "LabelTxBPS(1)",    "中频段发射BPS",    "FrameVolume",
                                    "其他选项",         "LabelVolume(0)",   "AM喇叭音量",
                                    "LabelVolume(3)",   "TB喇叭音量",       "LabelVolume(5)",
                                    "LSB喇叭音量",      "LabelMic(0)",      "FM Mic灵敏度",
                                    "LabelMic(4)",      "PA Mic灵敏度",     "LabelSqLevel(0)",
                                    "SQ1 On:",          "LabelSqLevel(3)",  "ASQ1 Off:"};
}

void TstTuning::layoutAndCaptions()
{
    QFETCH(bool, english);
    QFETCH(QStringList, expected);
    // The language is applied before the window is built, so its captions come out in it.
    QVERIFY(m_translations->apply(english));
    Window w;
    w.state.LanguageIsEnglish = english;
    // The rows of the tabs not in view, too.
    w.form->rows();
    for (int i = 0; i < expected.size(); i += 2) {
        const QString name = expected.at(i);
        // The form itself is not among its own children, so FormTune is taken directly.
        QObject *o = name == QStringLiteral("FormTune") ? w.form.get()
                                                        : w.form->findChild<QObject *>(name);
        QVERIFY2(o, qPrintable(name));
        QString text;
        if (auto *label = qobject_cast<QLabel *>(o))
            text = label->text();
        else if (auto *button = qobject_cast<QPushButton *>(o))
            text = button->text();
        else if (auto *frame = qobject_cast<QGroupBox *>(o))
            text = frame->title();
        else
            text = static_cast<QWidget *>(o)->windowTitle();
        QCOMPARE(text, expected.at(i + 1));
    }
    auto *tabs = w.form->findChild<QTabBar *>(QStringLiteral("TabStrip1"));
    QCOMPARE(tabs->count(), 4);
    // The tab captions are the same in both languages.
    const QStringList captions{"AM选项", "FM选项", "USB选项", "LSB选项"};
    for (int t = 0; t < 4; ++t)
        QCOMPARE(tabs->tabText(t), captions.at(t));
    // The AM tab is in front when the window opens.
    QCOMPARE(tabs->currentIndex(), 0);

    // All 36 transmit rows, every group, each value once, rows of a frame on one grid.
    QCOMPARE(w.form->rows().size(), TuneValues::all().size());
    // 94 rows but 90 sliders, matching the 90 editable values.
    QCOMPARE(w.form->findChildren<QSlider *>().size(), 90);
    const QFontMetrics metrics(w.row("freq-adjust")->text()->font());
    for (TuneValueRow *r : w.form->rows()) {
        QLineEdit *box = r->text();
        QCOMPARE(box->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        // Every box is wider than -300, the widest value, plus a margin.
        QVERIFY(box->width() > metrics.horizontalAdvance(QStringLiteral("-300")) + 4);
        QCOMPARE(box->font().pointSize(), 9);
    }
}

void TstTuning::accessibleNamesAndBuddies_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QStringList>("expected"); // object name, accessible name
    QTest::newRow("English") << true
                             << QStringList{
                                    "SliderFreqAdjust",   "Frequency Adjust",
                                    "TextFreqAdjust",     "Frequency Adjust",
                                    "UpDownFreqAdjustUp", "Frequency Adjust Up",
                                    "SliderTxPower(9)",   "AM Low Band Low Power",
                                    "TextTxPower(23)",    "USB Mid Band High Power",
                                    "TextTxDeviation(0)", "FM Low Band Low Power Tx Deviation",
                                    "SliderSq(0)",        "Low Band SQ",
                                    "TextMic(4)",         "PA Mic Deviation",
                                    "TextFSq(0)",         "SQ1 On",
                                    "ComboTxTime",        "Tx Time(S)",
                                    "CommandRead",        "Read TuneData",
                                    "TabStrip1",          "Mode"};
    QTest::newRow("Chinese") << false
                             << QStringList{"SliderFreqAdjust",     "频率校准",
                                            "TextTxPower(23)",      "USB 中频段高功率",
                                            "TextTxDeviation(0)",   "FM 低频段低功率 发射频偏",
                                            "SliderSq(0)",          "低频段接收灵敏度",
                                            "UpDownFreqAdjustDown", "频率校准 减少",
                                            "CommandWrite",         "写调谐数据"};
}

void TstTuning::accessibleNamesAndBuddies()
{
    QFETCH(bool, english);
    QFETCH(QStringList, expected);
    QVERIFY(m_translations->apply(english));
    Window w;
    w.form->rows();
    for (int i = 0; i < expected.size(); i += 2) {
        auto *widget = w.form->findChild<QWidget *>(expected.at(i));
        QVERIFY2(widget, qPrintable(expected.at(i)));
        QCOMPARE(widget->accessibleName(), expected.at(i + 1));
    }
    // Every control a user can reach has a name; every label names its box.
    const QList<QWidget *> all = w.form->findChildren<QWidget *>();
    // Every control a keyboard can reach needs an accessible name. A line edit inside a combo box
    // counts as part of the combo, and the tab bar's children as part of the tab bar.
    for (QWidget *c : all) {
        // The tab bar's own scroll buttons are part of the tab bar, which has its name.
        if (qobject_cast<QTabBar *>(c->parentWidget()))
            continue;
        if (qobject_cast<QSlider *>(c) || qobject_cast<QLineEdit *>(c)
            || qobject_cast<QAbstractButton *>(c) || qobject_cast<QComboBox *>(c)) {
            if (qobject_cast<QLineEdit *>(c) && qobject_cast<QComboBox *>(c->parentWidget()))
                continue;
            QVERIFY2(!c->accessibleName().isEmpty(), qPrintable(c->objectName()));
        }
        // Every widget named Label... must point at a buddy, so its caption names the box.
        if (auto *label = qobject_cast<QLabel *>(c)) {
            if (label->objectName().startsWith(QStringLiteral("Label")))
                QVERIFY2(label->buddy(), qPrintable(label->objectName()));
        }
    }
    // Spot check that a label's buddy is the box with the same index.
    QCOMPARE(w.form->findChild<QLabel *>(QStringLiteral("LabelTxPower(4)"))->buddy(),
             w.form->findChild<QWidget *>(QStringLiteral("TextTxPower(4)")));
}

void TstTuning::tabsShowTheirFrames()
{
    Window w;
    auto *tabs = w.form->findChild<QTabBar *>(QStringLiteral("TabStrip1"));
    const char *frames[] = {"FrameAM", "FrameFM", "FrameUsb", "FrameLsb"};
    // The frames are listed in tab order, AM, FM, USB, LSB; only the frame of the current tab may
    // be visible.
    for (int t = 0; t < 4; ++t) {
        tabs->setCurrentIndex(t);
        for (int f = 0; f < 4; ++f) {
            QCOMPARE(w.form->findChild<QWidget *>(QString::fromLatin1(frames[f]))->isVisible(),
                     f == t);
        }
    }
}

void TstTuning::tabRowsAreBuiltWhenFirstNeeded_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("spoken");
    // Three ways to build the LSB rows: showing the tab, asking for one row, or asking for all
    // rows.
    QTest::newRow("tab shown") << "tab" << true << "Low BandLow Power"
                               << "LSB Low Band Low Power";
    QTest::newRow("row asked for") << "row" << false << "低频段低功率"
                                   << "LSB 低频段低功率";
    QTest::newRow("all rows asked for") << "rows" << true << "Low BandLow Power"
                                        << "LSB Low Band Low Power";
}

void TstTuning::tabRowsAreBuiltWhenFirstNeeded()
{
    QFETCH(QString, how);
    QFETCH(bool, english);
    QFETCH(QString, caption);
    QFETCH(QString, spoken);
    QVERIFY(m_translations->apply(english));
    // DeadCom makes the power frame fail, so that word stays unsent; the close does not wait,
    // since nothing here is ever sent.
    Window w(DeadCom);
    w.settleOnClose = false;
    // The tab in view has its rows; the LSB tab has none yet.
    QVERIFY(w.form->findChild<QLineEdit *>(QStringLiteral("TextTxPower(9)")));
    QVERIFY(!w.form->findChild<QLineEdit *>(QStringLiteral("TextTxPower(27)")));

    // While the LSB rows do not exist, one word is changed and its frame fails, another is only
    // changed.
    const int power = TuneValues::byName(QStringLiteral("lsb.low.low.power"))->wordAddress;
    const int deviation = TuneValues::byName(QStringLiteral("lsb.low.low.deviation"))->wordAddress;
    // The TuneValue kind sends a frame, which fails on DeadCom and leaves the word in unsentWords.
    w.session.edit({{power, 77}}, ImageSession::LiveKind::TuneValue);
    TRY_VERIFY_WITH_TIMEOUT(w.session.unsentWords().contains(power), WaitMs);
    // The None kind changes the word without sending.
    w.session.edit({{deviation, 42}}, ImageSession::LiveKind::None);
    QVERIFY(!w.form->findChild<QLineEdit *>(QStringLiteral("TextTxPower(27)")));

    auto *tabs = w.form->findChild<QTabBar *>(QStringLiteral("TabStrip1"));
    if (how == QStringLiteral("tab")) {
        // Index 3 is the LSB tab.
        tabs->setCurrentIndex(3);
        auto *box = w.form->findChild<QLineEdit *>(QStringLiteral("TextTxPower(27)"));
        QVERIFY(box);
        QVERIFY(box->isVisible());
    } else if (how == QStringLiteral("row")) {
        QVERIFY(w.row("lsb.low.low.power"));
    } else {
        // Asking for all rows builds every tab: 94 rows.
        QCOMPARE(w.form->rows().size(), 94);
    }
    // However the LSB rows were built, they take up words changed before they existed: the failed
    // one carries both marks, the unsent one only the changed mark.
    TuneValueRow *r = w.row("lsb.low.low.power");
    QCOMPARE(r->text()->text(), QStringLiteral("77"));
    QCOMPARE(r->slider()->value(), 77);
    QVERIFY(r->isMarkedChanged());
    QVERIFY(r->isMarkedUnsent());
    QCOMPARE(r->label()->text(), caption);
    QCOMPARE(r->text()->accessibleName(), spoken);
    QCOMPARE(r->label()->buddy(), static_cast<QWidget *>(r->text()));
    QCOMPARE(w.row("lsb.low.low.deviation")->text()->text(), QStringLiteral("42"));
    QVERIFY(w.row("lsb.low.low.deviation")->isMarkedChanged());
    QVERIFY(!w.row("lsb.low.low.deviation")->isMarkedUnsent());
    // A word that changes once the rows exist still shows.
    w.session.edit({{deviation, 43}}, ImageSession::LiveKind::None);
    QCOMPARE(w.row("lsb.low.low.deviation")->text()->text(), QStringLiteral("43"));

    // Whichever tab was built first, the rows run tab by tab and Tab runs from the tab bar
    // through the AM, FM, USB and LSB rows to the frequency adjustment.
    const QList<TuneValueRow *> &all = w.form->rows();
    QCOMPARE(all.size(), 94);
    QCOMPARE(w.form->findChildren<QSlider *>().size(), 90);
    const QStringList firsts{"am.low.low.power", "fm.low.low.power", "usb.low.low.power",
                             "lsb.low.low.power", "freq-adjust"};
    // Each tab holds 18 rows, 9 power and deviation pairs, so the first row of tab k is at index
    // 18·k and freq-adjust follows at 72.
    for (int k = 0; k < firsts.size(); ++k)
        QCOMPARE(all.at(18 * k)->value().name, firsts.at(k));
    QStringList stops;
    // Walks the focus chain from the tab bar once round, keeping widgets that take Tab focus; the
    // cap of 200 stops a chain that never returns.
    QWidget *c = tabs;
    do {
        // The tab bar's own scroll buttons belong to it.
        if ((c->focusPolicy() & Qt::TabFocus) && !qobject_cast<QTabBar *>(c->parentWidget()))
            stops << c->objectName();
        c = c->nextInFocusChain();
    } while (c != tabs && stops.size() < 200);
    QCOMPARE(stops.at(0), QStringLiteral("TabStrip1"));
    // Each row gives two stops, slider then box, so each tab spans 36: AM 1 to 36, FM 37 to 72,
    // USB 73 to 108, LSB 109 to 144, and the frequency row follows at 145.
    const QList<std::pair<int, const char *>> expected{
        {1, "SliderTxPower(9)"},    {2, "TextTxPower(9)"},        {3, "SliderTxDeviation(9)"},
        {4, "TextTxDeviation(9)"},  {36, "TextTxDeviation(17)"},  {37, "SliderTxPower(0)"},
        {72, "TextTxDeviation(8)"}, {73, "SliderTxPower(18)"},    {108, "TextTxDeviation(26)"},
        {109, "SliderTxPower(27)"}, {144, "TextTxDeviation(35)"}, {145, "SliderFreqAdjust"},
        {146, "TextFreqAdjust"}};
    for (const auto &[at, name] : expected)
        QCOMPARE(stops.at(at), QString::fromLatin1(name));
}

#ifdef RQ73_WITH_RADIO
void TstTuning::readAndWriteButtons()
{
    // The whole program, as the technician has it, on the simulated radio.
    SettingsStore::WriteRegistryText(QStringLiteral("ComPort"), QString::number(SimCom));
    // Radio words 0 to 275 hold w mod 90, except word 0, which holds -42. After a read, volume.pa
    // at 69 shows 69 and level.asq1-on at 128 shows 128 - 90 = 38.
    for (int w = 0; w < 276; ++w)
        m_radio->setMemoryWord(w, w % 90);
    m_radio->setMemoryWord(0, -42);
    TestProgram program(0);
    const std::unique_ptr<MDIFormMain> &frame = program.window;
    FormTune *form = frame->formTune();
    QVERIFY(form);

    QString question, success;
    // The question, then the transfer window until it reports, then the success message.
    std::function<void()> afterOk;
    // Sets up answers for the chain of modal windows a button opens: the question box, then, if it
    // is confirmed, the transfer window and its success box. Each later answer is set up inside
    // the handler before it, so it waits for its own window.
    auto answerAll = [&](bool ok) {
        whenModal([&, ok](QWidget *ask) {
            question = static_cast<QMessageBox *>(ask)->text();
            // The click runs from a zero-delay timer after the handler returns, so it lands in the
            // box's own event loop; afterOk runs right after a confirming click.
            QTimer::singleShot(0, ask, [ask, ok, &afterOk] {
                static_cast<QMessageBox *>(ask)
                    ->button(ok ? QMessageBox::Ok : QMessageBox::Cancel)
                    ->click();
                if (ok && afterOk)
                    afterOk();
            });
            if (!ok)
                return;
            // Waits until the transfer window shows its TextShow box, then closes it and expects
            // the success box next.
            whenModal(
                [&](QWidget *process) {
                    (void)waitUntil(
                        [process] {
                            auto *t = process->findChild<QLineEdit *>(QStringLiteral("TextShow"));
                            return t && t->isVisibleTo(process);
                        },
                        WaitMs);
                    process->close();
                    whenModal(
                        [&](QWidget *done) {
                            success = static_cast<QMessageBox *>(done)->text();
                            static_cast<QMessageBox *>(done)->button(QMessageBox::Ok)->click();
                        },
                        process);
                },
                ask);
        });
    };

    // Cancelled, the read sends no request to the radio.
    answerAll(false);
    form->findChild<QPushButton *>(QStringLiteral("CommandRead"))->click();
    QCOMPARE(question, QStringLiteral("Read tune data from radio.Do you wish continue?"));
    QVERIFY(m_radio->requests().isEmpty());

    answerAll(true);
    form->findChild<QPushButton *>(QStringLiteral("CommandRead"))->click();
    QCOMPARE(success, QStringLiteral("Read data successful"));
    QCOMPARE(m_radio->requests().size(), 12);
    // The read filled the rows with the radio's words: -42, 69 and 38 as traced above.
    QCOMPARE(form->row(QStringLiteral("freq-adjust"))->text()->text(), QStringLiteral("-42"));
    QCOMPARE(form->row(QStringLiteral("volume.pa"))->slider()->value(), 69);
    QCOMPARE(form->row(QStringLiteral("level.asq1-on"))->text()->text(), QStringLiteral("38"));
    // The refresh after the read sent nothing.
    QVERIFY(m_radio->liveFrames().isEmpty());

    // A live frame still in the line when Write is confirmed goes out first; the transfer then
    // finds the cable free.
    HeldLine line(m_radio->devicePath());
    QVERIFY(line.isHeld());
    // volume.pa steps from 69 to 70, and its frame is held in the line.
    form->row(QStringLiteral("volume.pa"))->stepUp();
    QVERIFY(form->liveSender().isBusy());
    m_radio->clearRecords();
    // The line is released only once Write is confirmed, so the frame is still waiting when the
    // transfer starts.
    afterOk = [&line] { line.release(); };
    answerAll(true);
    form->findChild<QPushButton *>(QStringLiteral("CommandWrite"))->click();
    QCOMPARE(question, QStringLiteral("Write tune data into radio.Do you wish continue?"));
    QCOMPARE(success, QStringLiteral("Write data successful"));
    // The live frame is the first 12 bytes the radio received, the write makes 5 requests, and
    // word 69 ends at 70.
    QCOMPARE(m_radio->liveFrames().size(), 1);
    QCOMPARE(m_radio->receivedBytes().left(12), hex("54554E450245000146000000"));
    QCOMPARE(m_radio->requests().size(), 5);
    QCOMPARE(m_radio->memoryWord(69), 70);
}

void TstTuning::demoImageFillsEveryGroup()
{
    RadioImage image;
    // The demo data must be accepted as an image.
    QVERIFY(image.assign(demoImage()));
    // Every value of the window shows something other than the 0 of an empty radio.
    for (const TuneValues::Value &v : TuneValues::all()) {
        const qint32 word = image.ReadImageWord(v.wordAddress);
        QVERIFY2(v.shows(word) && word != 0, qPrintable(v.name));
    }
    // A squelch table of 76 pairs, each opening above its closing, none outside the window's
    // 0 to 100 view.
    for (int w = 128; w < 280; w += 2) {
        // 128 + 2·76 = 280, where the alignment data ends.
        const qint32 on = image.ReadImageWord(w);
        const qint32 off = image.ReadImageWord(w + 1);
        QVERIFY2(on > off && off > 0 && on <= 100, qPrintable(QString::number(w)));
    }
    // Nothing outside the alignment data.
    for (int w = 280; w < RadioImage::WordCount; ++w)
        QCOMPARE(image.ReadImageWord(w), 0);
}
#endif

// Supplies main and creates the application object that the widget tests need.
QTEST_MAIN(TstTuning)
#include "tst_tuning.moc"
