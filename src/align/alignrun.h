#pragma once

#include "alignradio.h"
#include "alignresult.h"
#include "instrument.h"
#include "stationfile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QObject>
#include <QPointer>

class QTimer;

// One alignment run: a full read of the radio, then each step of the procedure in order (setup,
// tries, the final value sent live), then, when every step passed, the tune data written back.
// The run owns neither the radio nor the instrument; the instrument must be open.
class AlignRun : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        bool writeAtEnd = true;
        // For the record: the procedure's file (its SHA-256 is kept), the radio's identity, who
        // ran it and where.
        QString procedureFile;
        QString dutId;
        QString operatorName;
        QString station;
        // The station's instruments with their calibration: an instrument it does not list, or
        // whose calibration ran out before today, is not used.
        std::optional<StationFile> stationFile;
        QDate today = QDate::currentDate();
        std::optional<double> temperatureC;
    };

    AlignRun(AlignProcedure procedure, AlignRadio &radio, Instrument &instrument, Options options,
             QObject *parent = nullptr);
    ~AlignRun() override;

    void start();
    // Ends the run: every value it changed goes back to what the radio held before the run, with
    // frames that do not key the transmitter, and nothing is written. A write already under way
    // is let finish, as half a write would leave the radio worse off.
    void stop();

    bool isRunning() const { return m_running; }
    const AlignRunResult &result() const { return m_result; }

signals:
    // A step changed: started, tried a value, read a reading, finished.
    void stepChanged(int index);
    // A line of progress for a log, in the current language.
    void message(const QString &text);
    void finished(AlignRunResult::Outcome outcome);

private:
    // False when the run ended: the station file does not vouch for the instrument.
    bool checkCalibration();
    void readRadio();
    void startStep(int index);
    void waitForOperations();
    void checkSetup();
    void onSetupChecked(const Instrument::Reading &reading);
    void tryValue(std::int32_t value);
    // True when a keyed try of txSeconds now would key the transmitter for longer than the
    // procedure allows without a rest.
    bool needsRest(int txSeconds);
    void rest(std::int32_t value);
    void measure();
    void onReply(const Instrument::Reading &reading);
    void endStep(AlignStepResult::Outcome outcome, const QString &why);
    void sendFinal(std::int32_t value, std::function<void()> then);
    void nextStep();
    void writeBack();
    void finish(AlignRunResult::Outcome outcome, const QString &why = {});
    // Puts back every value the run changed, then finishes with outcome.
    void unwind(AlignRunResult::Outcome outcome, const QString &why);
    void sendLive(std::int32_t value, int txSeconds, std::function<void()> then);
    AlignRadio::Done guarded(std::function<void(const AlignRadio::Outcome &)> f);
    AlignStepResult &current() { return m_result.steps[m_stepIndex]; }

    AlignProcedure m_procedure;
    AlignRadio &m_radio;
    Instrument &m_instrument;
    Options m_options;
    AlignRunResult m_result;
    QTimer *m_settle;
    // Since the last try's frame left the port: a reading must come while it still keys.
    QElapsedTimer m_keyed;
    // The run's clock, when the transmitter's present stretch of keying began and when its last
    // keyed frame stops keying it (-1: not keyed yet).
    QElapsedTimer m_clock;
    qint64 m_stretchStartMs = -1;
    qint64 m_keyedUntilMs = -1;
    QMetaObject::Connection m_replyConnection;
    int m_stepIndex = -1;
    std::int32_t m_lastSent = 0;
    // What the radio held of each word the run has sent, before the run's first frame of it.
    QMap<int, std::int32_t> m_before;
    // Whether the last frame sent of a word keyed the transmitter.
    QMap<int, bool> m_lastKeyed;
    bool m_running = false;
    bool m_writing = false;
    bool m_stopAfterWrite = false;
    // Each callback belongs to the run generation it was made in; stop() makes them stale.
    int m_generation = 0;
};
