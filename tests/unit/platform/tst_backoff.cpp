/*
 * Checks the arithmetic of Backoff in two halves: how the step moves on grow, reset and growFrom,
 * and how waitFor turns a step into the wait to use. The step test runs a table of events and
 * compares the whole run of steps at once. The wait tests use scripted random numbers, so that
 * drawn waits can be compared exactly.
 */
#include "SequenceRandom.h"
#include "platform/Backoff.h"

#include <QtTest>

using namespace zanfolino;
using namespace zanfolino::test;

class BackoffTest : public QObject {
    Q_OBJECT
private slots:
    // The steps of a run of failures, each followed by what happens after it: "grow", "reset",
    // or "from <ms>" (a wait the caller chose).
    void steps_data() {
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QList<qint64>>("steps");
        QTest::newRow("doubles up to the longest")
            << QStringList{"grow", "grow", "grow", "grow", "grow"}
            << QList<qint64>{1000, 2000, 4000, 8000, 10000, 10000};
        QTest::newRow("a success starts over") << QStringList{"grow", "grow", "reset", "grow"}
                                               << QList<qint64>{1000, 2000, 4000, 1000, 2000};
        // growFrom doubles the larger of its argument and the current step: 3000 beats 1000 and
        // gives 6000, then 1000 loses to 6000, whose double 12000 is cut to 10000.
        QTest::newRow("a longer wait of the caller's own doubles from there")
            << QStringList{"from 3000", "from 1000", "grow"}
            << QList<qint64>{1000, 6000, 10000, 10000};
    }
    void steps() {
        QFETCH(QStringList, events);
        QFETCH(QList<qint64>, steps);
        Backoff backoff(1000, 10000);
        // The step before the first event is recorded too, so a row lists one step more than it
        // has events.
        QList<qint64> seen{backoff.stepMs()};
        for (const QString& event : events) {
            if (event == QLatin1String("grow")) {
                backoff.grow();
            } else if (event == QLatin1String("reset")) {
                backoff.reset();
            } else {
                backoff.growFrom(event.mid(5).toLongLong());
            }
            seen.append(backoff.stepMs());
        }
        QCOMPARE(seen, steps);
    }

    void waitsAreDrawnBetweenHalfAndAllOfTheStep() {
        SequenceRandom random({0.0, 0.5, 0.999});
        Backoff backoff(1000, 10000, &random);
        QCOMPARE(backoff.waitFor(4000), 4000);
        QCOMPARE(backoff.waitFor(4000), 3000);
        // A draw r takes r times half the step off: 4000 - 0.999 * 2000 = 2002.
        QCOMPARE(backoff.waitFor(4000), 2002);
        QCOMPARE(backoff.waitFor(60000), 10000);  // never beyond the longest
    }

    void withoutARandomSourceTheWaitIsTheStep() {
        Backoff backoff(2000, 10000);
        QCOMPARE(backoff.waitFor(backoff.stepMs()), 2000);
        QCOMPARE(backoff.waitFor(30000), 10000);
    }
};

QTEST_APPLESS_MAIN(BackoffTest)
#include "tst_backoff.moc"
