#include "DeathTest.h"
#include "TestPlatform.h"
#include "platform/Platform.h"

#include <QtTest>

using namespace zanfolino;
using namespace zanfolino::test;

class PlatformTest : public QObject {
    Q_OBJECT
private slots:
    void requiredServicesAreTheInstalledOnes() {
        TestPlatform p;
        QCOMPARE(&Platform::get<Scheduler>(), &p.scheduler);
        QCOMPARE(&Platform::get<Clock>(), &p.clock);
        QCOMPARE(&Platform::get<HttpClient>(), &p.http);
    }

    // A build or a test that forgot one learns which, instead of crashing somewhere later.
    void aMissingRequiredServiceStopsTheAppWithItsName() {
        if (inDeathChild()) {
            TestPlatform p;
            p.platform().scheduler = nullptr;
            Platform::get<Scheduler>();
            return;
        }
        const auto error = deathOf("aMissingRequiredServiceStopsTheAppWithItsName");
        QVERIFY(error);
        QVERIFY2(error->contains("The platform has no scheduler installed"), qPrintable(*error));
    }
};

QTEST_GUILESS_MAIN(PlatformTest)
#include "tst_platform.moc"
