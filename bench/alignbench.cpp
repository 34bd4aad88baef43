// rq73-align-bench: how many tries the search needs on a noisy linear response, and where the time
// of one alignment step goes on the simulated radio and instrument (unpaced).

#include "alignrun.h"
#include "alignsearch.h"
#include "demoimage.h"
#include "instrument.h"
#include "linkalignradio.h"
#include "radioimage.h"
#include "settingsstore.h"
#include "simulatedmeter.h"
#include "simulatedradio.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace {

// Each of the SearchRuns steps draws its own line, start, and crossing point from a generator
// seeded with 73, so the figures come out the same from one run to the next.
constexpr int SearchRuns = 5000;
// The simulated radio registers under this number, and each LinkAlignRadio in stepFigures opens
// the same number to reach it.
constexpr int ComPort = 1;
constexpr int StepRuns = 3;

// Both figure functions write through this one stream on stdout; Qt::endl at the end of each
// report flushes it.
QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// Random straight lines of either sign over the frequency adjustment's range, the target
// somewhere inside, noise uniform within ±1 % of the reading's span over the range, limits at
// ±3 % of that span.
void searchFigures()
{
    QRandomGenerator random(73);
    QList<int> counts;
    int passed = 0;
    for (int run = 0; run < SearchRuns; ++run) {
        AlignSearch::Range range;
        range.low = -300;
        range.high = 300;
        // bounded's upper bound is exclusive, so the start can be any whole setting from -300 to
        // 300 inclusive.
        range.start = random.bounded(-300, 301);
        // The magnitude falls in [0.5, 5.0), because generateDouble gives [0, 1). bounded(2) then
        // picks the sign, so falling responses are searched as often as rising ones.
        const double slope = (random.generateDouble() * 4.5 + 0.5) * (random.bounded(2) ? 1 : -1);
        // best is the setting where the noiseless response crosses the target 0, kept at least 50
        // inside each end of the range.
        const double best = random.bounded(-250, 251);
        // For example, slope -2 gives span 2 × 600 = 1200, limits of ±36, and noise of at most ±12
        // per reading.
        const double span = std::abs(slope) * (range.high - range.low);
        range.target = 0;
        range.limitLow = -0.03 * span;
        range.limitHigh = 0.03 * span;
        // The histogram below has 13 slots, indexed by try count 0 to 12, matching this cap.
        range.maxTries = 12;
        QList<AlignSearch::Try> tries;
        // next decides from the tries so far. Each reading it asks for is appended, so the
        // following call sees it. The loop ends only when next says stop.
        for (;;) {
            const AlignSearch::Decision d = AlignSearch::next(range, tries);
            if (d.stop)
                break;
            const double noise = (random.generateDouble() * 2 - 1) * 0.01 * span;
            tries.append({d.next, slope * (d.next - best) + noise});
        }
        counts.append(int(tries.size()));
        // bestTry picks the index of the try to keep. Its reading's withinLimits result adds 1 or
        // 0 to passed.
        passed += AlignSearch::withinLimits(range,
                                            tries.at(AlignSearch::bestTry(range, tries)).reading);
    }
    // Sorting makes the middle and the 90 % index direct lookups. With 5000 runs those are
    // counts.at(2500) and counts.at(4500), and last() is the maximum.
    std::sort(counts.begin(), counts.end());
    QList<int> histogram(13);
    for (const int c : counts)
        ++histogram[c];
    out() << "search, noisy linear response (" << SearchRuns << " steps):\n"
          << "  tries per step: median " << counts.at(counts.size() / 2) << ", 90th percentile "
          << counts.at(counts.size() * 9 / 10) << ", max " << counts.last() << '\n'
          << "  steps passed: " << passed << " of " << SearchRuns << '\n'
          << "  distribution:";
    // The loop starts at 1 and prints only counts that occurred, so the line lists the observed
    // try counts with how often each occurred.
    for (int i = 1; i < histogram.size(); ++i) {
        if (histogram.at(i))
            out() << ' ' << i << ":" << histogram.at(i);
    }
    out() << Qt::endl;
}

// Measures each frame the run sends, from the request to the moment it left the port.
class TimedRadio : public AlignRadio
{
public:
    // Every call is forwarded to inner. Only setWordLive adds timing, so the run under test
    // behaves as it would on the bare link.
    explicit TimedRadio(AlignRadio &inner)
        : m_inner(inner)
    {}
    void readWholeRadio(Done done) override { m_inner.readWholeRadio(std::move(done)); }
    std::int32_t word(int address) const override { return m_inner.word(address); }
    // m_clock is a single timer restarted per request. frameNs therefore sums correctly only while
    // one setWordLive is outstanding at a time. The callback captures this, so the wrapper must
    // outlive the frame.
    void setWordLive(int address, std::int32_t value, int txSeconds, Done done) override
    {
        m_clock.start();
        m_inner.setWordLive(address, value, txSeconds, [this, done](const Outcome &o) {
            frameNs += m_clock.nsecsElapsed();
            ++frames;
            // The time a frame left the port is kept, so the reply handler in stepFigures can
            // measure how long the instrument took after it.
            lastFrameDone.start();
            done(o);
        });
    }
    void writeTuneData(bool whole, Done done) override
    {
        m_inner.writeTuneData(whole, std::move(done));
    }
    void whenSent(Done done) override { m_inner.whenSent(std::move(done)); }
    void cancel() override { m_inner.cancel(); }

    // frameNs and frames are public totals over all frames of one run, read by stepFigures after
    // the run finishes.
    qint64 frameNs = 0;
    int frames = 0;
    QElapsedTimer lastFrameDone;

private:
    AlignRadio &m_inner;
    QElapsedTimer m_clock;
};

void stepFigures()
{
    // The meter is built over the radio and listens on a TCP port. The instrument reaches it
    // through the tcp: address built from meter.port().
    SimulatedRadio radio;
    radio.memory() = demoImage();
    radio.registerAsComPort(ComPort);
    SimulatedMeter meter(radio);
    meter.listen();

    AlignProcedure procedure;
    procedure.name = QStringLiteral("bench");
    AlignStep step;
    // The step searches freq-adjust over -300 to 300, the same range as searchFigures. It passes
    // when the MEAS:FERR? reading lies between -50 and 50 around target 0.
    step.value = {QStringLiteral("freq-adjust"), 0, -300, 300, true};
    step.measure = QStringLiteral("MEAS:FERR?");
    step.target = 0;
    step.low = -50;
    step.high = 50;
    step.txSeconds = 3;
    procedure.steps = {step};

    for (int run = 0; run < StepRuns; ++run) {
        // Word 0 is 200, 50 and -100 in the three runs, so each run begins from a different stored
        // value.
        radio.setMemoryWord(0, 200 - 150 * run);
        // A fresh image, link and timing wrapper are built per run, so frameNs and frames hold
        // only that run's frames.
        RadioImage image;
        LinkAlignRadio link(image, ComPort);
        TimedRadio timed(link);
        std::unique_ptr<Instrument> instrument = Instrument::create(
            *Instrument::parseAddress(QStringLiteral("tcp:127.0.0.1:%1").arg(meter.port())));
        // open is asynchronous, so a nested event loop runs until opened fires; only then does the
        // run start.
        QEventLoop opened;
        QObject::connect(instrument.get(), &Instrument::opened, &opened, &QEventLoop::quit);
        instrument->open();
        opened.exec();

        // For each reply, the time since the last frame left, minus the step's settle time, is
        // counted as instrument reply time. For example, 530 ms elapsed with settleMs 500 adds 30
        // ms.
        qint64 replyNs = 0;
        QObject::connect(instrument.get(), &Instrument::replied, instrument.get(),
                         [&](const Instrument::Reading &) {
                             replyNs += timed.lastFrameDone.nsecsElapsed()
                                        - qint64(step.settleMs) * 1000000;
                         });
        AlignRun::Options options;
        options.writeAtEnd = false;
        AlignRun alignRun(procedure, timed, *instrument, options);
        QElapsedTimer stepClock;
        qint64 stepNs = 0;
        // The clock starts at the first stepChanged where the step is Running. It is read again
        // once the outcome leaves Running, so stepNs spans the whole step.
        QObject::connect(&alignRun, &AlignRun::stepChanged, &alignRun, [&](int) {
            const AlignStepResult &s = alignRun.result().steps.first();
            if (s.outcome == AlignStepResult::Outcome::Running && !stepClock.isValid())
                stepClock.start();
            else if (s.outcome != AlignStepResult::Outcome::Running)
                stepNs = stepClock.nsecsElapsed();
        });
        QEventLoop done;
        QObject::connect(&alignRun, &AlignRun::finished, &done, &QEventLoop::quit);
        alignRun.start();
        done.exec();

        // Settle time is tries × settleMs. The ratio stepMs / (settle + replies) nears 1 when
        // waiting dominates, and the rest is what remains after also subtracting frame time.
        const int tries = int(alignRun.result().steps.first().tries.size());
        const double settleMs = tries * step.settleMs;
        const double replyMs = replyNs / 1e6;
        const double stepMs = stepNs / 1e6;
        const double frameMs = timed.frameNs / 1e6;
        out() << "step on the simulated pair, run " << run + 1 << ": " << tries << " tries, "
              << timed.frames << " frames, step " << QString::number(stepMs, 'f', 1)
              << " ms; settle " << settleMs << " ms + instrument replies "
              << QString::number(replyMs, 'f', 2) << " ms; ratio "
              << QString::number(stepMs / (settleMs + replyMs), 'f', 3) << "; frames "
              << QString::number(frameMs, 'f', 2) << " ms; the rest "
              << QString::number(stepMs - settleMs - replyMs - frameMs, 'f', 2) << " ms"
              << Qt::endl;
        // Closing here ends this run's connection to the meter before the next run opens its own.
        instrument->close();
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // The event loops, the timers and the instrument's TCP connection in stepFigures all need this
    // application object.
    QCoreApplication app(argc, argv);
    // User-scope settings of both formats go into a temporary folder, which is deleted when
    // settings is destroyed at the end of main.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    // searchFigures needs no event loop or devices; stepFigures then exercises the simulated pair.
    searchFigures();
    stepFigures();
    return 0;
}
