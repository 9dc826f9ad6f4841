#include "TestPlatform.h"
#include "platform/HttpReachabilityMonitor.h"

#include <QSignalSpy>
#include <QtTest>

using namespace zanfolino;
using namespace zanfolino::test;

class ReachabilityTest : public QObject {
    Q_OBJECT
private slots:
    void probesTheUrlAndRetriesWhileOffline() {
        ManualClock clock;
        ManualScheduler scheduler(clock);
        FakeHttpClient http;
        const QUrl url("https://zanfolino.test/online-status.html");
        HttpReachabilityMonitor monitor(url, http, scheduler, 5000);
        QSignalSpy reports(&monitor, &ReachabilityMonitor::statusReported);
        monitor.start();
        QCOMPARE(http.sent().size(), 1);
        QCOMPARE(http.last().request.method, QByteArray("HEAD"));
        QCOMPARE(http.last().request.url, url);

        QVERIFY(http.fail({}, 0, "Connection refused"));
        QCOMPARE(reports.count(), 1);
        QCOMPARE(reports.last().first().toBool(), false);
        scheduler.advance(4999);
        QCOMPARE(http.sent().size(), 1);
        scheduler.advance(1);
        QCOMPARE(http.sent().size(), 2);
        QVERIFY(http.fail({}, 503));  // an error status counts as unreachable
        scheduler.advance(5000);
        QVERIFY(http.answer({}, 200));
        QVERIFY(monitor.available());
        QCOMPARE(reports.count(), 3);
        scheduler.advance(60000);  // online: no polling of its own
        QCOMPARE(http.sent().size(), 3);

        monitor.probe();  // the platform reported a network change
        QVERIFY(http.fail());
        QVERIFY(!monitor.available());
    }

    // Online, the monitor never looks again by itself: a request that found the service gone
    // must make it look at once, and the failed probe starts the offline retries.
    void aRecheckProbesAtOnceAndJoinsAProbeOnItsWay() {
        ManualClock clock;
        ManualScheduler scheduler(clock);
        FakeHttpClient http;
        HttpReachabilityMonitor monitor(QUrl("https://zanfolino.test/online"), http, scheduler,
                                        5000);
        monitor.start();
        QVERIFY(http.answer({}, 200));
        QVERIFY(monitor.available());

        monitor.recheck();
        QCOMPARE(http.sent().size(), 2);
        monitor.recheck();  // the probe on its way answers for both
        QCOMPARE(http.sent().size(), 2);
        QCOMPARE(http.openCount(), 1);
        QVERIFY(http.fail({}, 0, "Connection refused"));
        QVERIFY(!monitor.available());
        scheduler.advance(5000);
        QCOMPARE(http.sent().size(), 3);
    }
};

QTEST_GUILESS_MAIN(ReachabilityTest)
#include "tst_reachability.moc"
