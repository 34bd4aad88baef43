#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

// Waits until predicate holds, with the event loop running all the while. QTest::qWaitFor and
// the QTRY macros let events through only between 10 ms sleeps (and QTRY looks every 50 ms), so
// every step of a transfer or a live frame waited on that way costs a sleep; here a step costs
// what it takes.
template<typename Predicate>
bool waitUntil(Predicate predicate, int timeoutMs = 5000)
{
    if (predicate())
        return true;
    const QDeadlineTimer deadline(timeoutMs, Qt::PreciseTimer);
    // Something else (the simulated radio's thread) may make the predicate true without an
    // event for this thread: a tick makes sure it is looked at again soon.
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.start(1);
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (predicate())
            return true;
    } while (!deadline.hasExpired());
    return false;
}

// QTRY_VERIFY and QTRY_COMPARE, on waitUntil().
#define TRY_VERIFY_WITH_TIMEOUT(expr, timeoutMs)                                                 \
    do {                                                                                         \
        (void)waitUntil([&] { return bool(expr); }, timeoutMs);                                  \
        QVERIFY(expr);                                                                           \
    } while (false)
#define TRY_VERIFY(expr) TRY_VERIFY_WITH_TIMEOUT(expr, 5000)
#define TRY_COMPARE_WITH_TIMEOUT(actual, expected, timeoutMs)                                    \
    do {                                                                                         \
        (void)waitUntil([&] { return (actual) == (expected); }, timeoutMs);                      \
        QCOMPARE(actual, expected);                                                              \
    } while (false)
#define TRY_COMPARE(actual, expected) TRY_COMPARE_WITH_TIMEOUT(actual, expected, 5000)
