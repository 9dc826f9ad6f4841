// The start-up: the subsystems started on the first connectivity report, the settings answer
// that configures them, and the screens from the launch screen to the start screen.
#include "FakeAudioPlayer.h"
#include "TestPlatform.h"
#include "core/Configuration.h"
#include "core/ViewHandler.h"
#include "duel/DuelManager.h"
#include "net/NetworkManager.h"
#include "net/WebserviceConnector.h"
#include "shell/AppStartup.h"

#include <QtTest>

using namespace zanfolino;
using namespace zanfolino::test;

namespace {
// JSON written with single quotes, for readable tables.
QByteArray json(const char* text) {
    return QByteArray(text).replace('\'', '"');
}

struct Startup {
    FakeAudioPlayer audio;  // outlives the sound effects, which the platform's end destroys
    std::unique_ptr<TestPlatform> platform = std::make_unique<TestPlatform>();
    WebserviceConnector& connector = WebserviceConnector::instance();

    Startup() {
        platform->platform().audio = &audio;
        AppStartup::instance();
    }
    FakeHttpClient& http() { return platform->http; }
};
}  // namespace

class AppStartupTest : public QObject {
    Q_OBJECT
private slots:
    void theCachesAndTheSoundsStartBeforeTheSettingsAreAskedFor() {
        Startup f;
        NetworkManager::instance().init();
        f.platform->monitor->report(true);
        for (const char* kind : {"avatars", "sponsors", "categories", "corporate", "banners"}) {
            QVERIFY2(f.platform->files.exists(QStringLiteral("/memory/zanfolinodata/") + kind),
                     kind);
        }
        QCOMPARE(f.audio.loads.size(), 6);
        QCOMPARE(f.http().sent().size(), 1);
        QCOMPARE(f.http().last().path(), QStringLiteral("/apiv2/apps/get/settings"));
    }

    void settingsAnswerIsAppliedThenThePicturesAreRequested_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("roundTime");
        QTest::addColumn<int>("rounds");
        QTest::addColumn<int>("timeout");
        QTest::newRow("texts")
            << json(
                   "{'settings':{'question_time':'20s','rounds':'6','sponsors_site':4,'app_link':'"
                   "https://z.test/app','request_timeout':'30'}}")
            << 20 << 6 << 30;
        QTest::newRow("numbers, no time-out")
            << json(
                   "{'settings':{'question_time':15,'rounds':5,'sponsors_site':'4','app_link':'"
                   "https://z.test/app'}}")
            << 15 << 5 << 20;
        QTest::newRow("empty time-out, no number")
            << json(
                   "{'settings':{'question_time':'abc','rounds':'6','sponsors_site':4,'app_link':'"
                   "https://z.test/app','request_timeout':''}}")
            << 0 << 6 << 20;
        // A time-out below one second would end every busy period at once.
        QTest::newRow("time-out not a number")
            << json(
                   "{'settings':{'question_time':15,'rounds':5,'sponsors_site':4,'app_link':'"
                   "https://z.test/app','request_timeout':'bald'}}")
            << 15 << 5 << 20;
        QTest::newRow("time-out 0")
            << json(
                   "{'settings':{'question_time':15,'rounds':5,'sponsors_site':4,'app_link':'"
                   "https://z.test/app','request_timeout':'0'}}")
            << 15 << 5 << 20;
        QTest::newRow("negative time-out")
            << json(
                   "{'settings':{'question_time':15,'rounds':5,'sponsors_site':4,'app_link':'"
                   "https://z.test/app','request_timeout':-3}}")
            << 15 << 5 << 20;
        QTest::newRow("time-out 1")
            << json(
                   "{'settings':{'question_time':15,'rounds':5,'sponsors_site':4,'app_link':'"
                   "https://z.test/app','request_timeout':1}}")
            << 15 << 5 << 1;
    }
    void settingsAnswerIsAppliedThenThePicturesAreRequested() {
        QFETCH(QByteArray, body);
        QFETCH(int, roundTime);
        QFETCH(int, rounds);
        QFETCH(int, timeout);
        Startup f;
        f.connector.setIsOnline(true);
        QCOMPARE(Configuration::instance().requestTimeout(), 10);
        f.connector.fetchSettings();
        QCOMPARE(f.http().last().field("app_id"), QStringLiteral("2"));
        QVERIFY(f.http().answer(body));
        QCOMPARE(DuelManager::instance().roundTime(), quint32(roundTime));
        QCOMPARE(DuelManager::instance().maxRounds(), quint32(rounds));
        QCOMPARE(Configuration::instance().sponsorsPerSite(), 4);
        QCOMPARE(Configuration::instance().download(), QStringLiteral("https://z.test/app"));
        QCOMPARE(Configuration::instance().requestTimeout(), timeout);
        QCOMPARE(f.http().last().path(), QStringLiteral("/apiv2/photos/get/list"));
    }

    void theSplashEndsWhenTheLastCacheIsDone() {
        Startup f;
        TestPlatform::standIns({"SplashView", "SponsorsView"});
        auto& c = Configuration::instance();
        auto* navigator = ViewHandler::instance().navigator();
        navigator->pushView("SplashView");
        for (int i = 0; i < 5; ++i) {
            c.registerWaiter();
        }
        for (int i = 0; i < 4; ++i) {
            c.clearWaiter();
            QCOMPARE(navigator->activeViewName(), QStringLiteral("SplashView"));
        }
        c.clearWaiter();
        QCOMPARE(navigator->names(), QStringList{"SponsorsView"});
        QCOMPARE(navigator->lastTransition(), QStringLiteral("nothingHappens"));
        c.clearWaiter();  // one too many changes nothing
        QCOMPARE(c.waiterCount(), 0u);
        QCOMPARE(navigator->length(), 1);
    }

    // The app cannot leave the launch screen without the image list: a settings answer that
    // lacks fields keeps the defaults for them and still asks for the pictures.
    void aSettingsAnswerLackingFieldsGoesOnWithDefaults_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("rounds");
        QTest::newRow("no settings") << json("{'other':1}") << 0;
        QTest::newRow("a list") << json("[1,2]") << 0;
        QTest::newRow("settings not an object") << json("{'settings':'x'}") << 0;
        QTest::newRow("only rounds") << json("{'settings':{'rounds':'6'}}") << 6;
        QTest::newRow("link not a text") << json("{'settings':{'rounds':6,'app_link':7}}") << 6;
    }
    void aSettingsAnswerLackingFieldsGoesOnWithDefaults() {
        QFETCH(QByteArray, body);
        QFETCH(int, rounds);
        Startup f;
        f.connector.setIsOnline(true);
        auto& configuration = Configuration::instance();
        const QString statusPage = configuration.download();
        f.connector.fetchSettings();
        QVERIFY(f.http().answer(body));
        QCOMPARE(DuelManager::instance().roundTime(), 0u);
        QCOMPARE(DuelManager::instance().maxRounds(), quint32(rounds));
        QCOMPARE(configuration.sponsorsPerSite(), 0);
        QCOMPARE(configuration.download(), statusPage);
        QCOMPARE(configuration.requestTimeout(), 20);
        QCOMPARE(f.http().last().path(), QStringLiteral("/apiv2/photos/get/list"));
    }
};

QTEST_GUILESS_MAIN(AppStartupTest)
#include "tst_appstartup.moc"
