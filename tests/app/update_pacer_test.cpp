// SPDX-License-Identifier: GPL-3.0-or-later
// The pacing of screen updates: at most one per interval, a change after a quiet interval
// shown at once (in the same wake-up, no timer of its own), a change sooner shown later
// exactly once.
#include "UpdatePacer.h"

#include <QElapsedTimer>
#include <QTest>

class UpdatePacerTest : public QObject {
    Q_OBJECT

    static constexpr int kInterval = 40;

private slots:
    void firstChangeAtOnceLaterOnesTogether()
    {
        int runs = 0;
        UpdatePacer pacer(kInterval, [&runs] { ++runs; });
        pacer.Request();
        QCOMPARE(runs, 1);
        pacer.Request();
        pacer.Request();
        QCOMPARE(runs, 1);
        QVERIFY(pacer.Pending());
        QTRY_COMPARE(runs, 2);
        QVERIFY(!pacer.Pending());
        // Nothing waits: no update follows.
        QTest::qWait(3 * kInterval);
        QCOMPARE(runs, 2);
    }

    // The waiting change goes out with the next change after the interval, and the timer it
    // started is spent with it.
    void changeAfterTheIntervalTakesTheWaitingOneAlong()
    {
        int runs = 0;
        UpdatePacer pacer(kInterval, [&runs] { ++runs; });
        pacer.Request();
        pacer.Request();
        QCOMPARE(runs, 1);
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() <= kInterval)
            QTest::qSleep(2);  // no events: the pacer's timer must not run first
        pacer.Request();
        QCOMPARE(runs, 2);
        QVERIFY(!pacer.Pending());
        QTest::qWait(3 * kInterval);
        QCOMPARE(runs, 2);
    }

    void runNowShowsAtOnceAndRestartsTheInterval()
    {
        int runs = 0;
        UpdatePacer pacer(kInterval, [&runs] { ++runs; });
        pacer.RunNow();
        QCOMPARE(runs, 1);
        pacer.Request();
        QCOMPARE(runs, 1);
        pacer.RunNow();
        QCOMPARE(runs, 2);
        QVERIFY(!pacer.Pending());
        QTest::qWait(3 * kInterval);
        QCOMPARE(runs, 2);
    }

    void aBurstIsShownAtMostOncePerInterval()
    {
        int runs = 0;
        int shown = -1;
        int value = 0;
        UpdatePacer pacer(kInterval, [&] {
            ++runs;
            shown = value;
        });
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 8 * kInterval) {
            ++value;
            pacer.Request();
            QCoreApplication::processEvents();
        }
        const qint64 spent = clock.elapsed();
        QVERIFY(value > 50);
        QTRY_COMPARE(shown, value);
        // Once at the start, then at most once per interval (less the fiftieth it may come
        // early), and the last change later.
        QVERIFY2(runs <= 2 + spent * 50 / (49 * kInterval), qPrintable(QString::number(runs)));
        QVERIFY(runs >= 2);
    }
};

QTEST_GUILESS_MAIN(UpdatePacerTest)
#include "update_pacer_test.moc"
