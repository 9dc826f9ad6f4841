#include "TestPlatform.h"

#include <QtTest>

using namespace zanfolino;
using namespace zanfolino::test;

class SchedulerTest : public QObject {
    Q_OBJECT
private slots:
    void runsDueTasksInTimeOrderAndMovesTheClock() {
        ManualClock clock;
        ManualScheduler scheduler(clock);
        QList<QPair<int, qint64>> ran;
        scheduler.schedule(300, [&] { ran.append({3, clock.sinceStartMs()}); });
        scheduler.schedule(100, [&] {
            ran.append({1, clock.sinceStartMs()});
            scheduler.schedule(50, [&] { ran.append({2, clock.sinceStartMs()}); });
        });
        const auto cancelled = scheduler.schedule(200, [&] { ran.append({9, 0}); });
        scheduler.cancel(cancelled);
        scheduler.advance(299);
        QCOMPARE(ran, (QList<QPair<int, qint64>>{{1, 100}, {2, 150}}));
        scheduler.advance(1);
        QCOMPARE(ran.last(), (QPair<int, qint64>{3, 300}));
        QCOMPARE(clock.sinceStartMs(), 300);
        QCOMPARE(scheduler.pending(), 0);
    }
};

QTEST_GUILESS_MAIN(SchedulerTest)
#include "tst_scheduler.moc"
