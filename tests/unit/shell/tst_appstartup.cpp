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
#include "shell/StartupRetry.h"

#include <QSignalSpy>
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
    ManualScheduler& scheduler() { return platform->scheduler; }

    // The first connectivity report has the settings asked for, on the launch screen.
    void start() {
        TestPlatform::standIns({"SplashView", "SponsorsView"});
        ViewHandler::instance().navigator()->pushView("SplashView");
        NetworkManager::instance().init();
        platform->monitor->report(true);
    }
    // The request to `path` fails as asked.
    void fail(const QString& kind, const QString& path) {
        if (kind == "time-out") {  // to the instant it ends the busy period
            for (int ms = 0; ms < 60000 && http().waitsFor(path); ++ms) {
                scheduler().advance(1);
            }
        } else if (kind == "error answer") {
            http().completeFirst(path, {false, 503, json("{'code':14,'message':'Wartung'}"), {}});
        } else {  // the connection lost, twice: the second time the request is given up
            const HttpResult refused{false, 0, {}, "Connection refused"};
            http().completeFirst(path, refused);
            platform->monitor->report(true);
            http().completeFirst(path, refused);
            platform->monitor->report(true);
        }
    }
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
        AppStartup::fetchSettings();
        QCOMPARE(f.http().last().field("app_id"), QStringLiteral("2"));
        QVERIFY(f.http().answer(body));
        QCOMPARE(DuelManager::instance().roundTime(), quint32(roundTime));
        QCOMPARE(DuelManager::instance().maxRounds(), quint32(rounds));
        QCOMPARE(Configuration::instance().sponsorsPerSite(), 4);
        QCOMPARE(Configuration::instance().download(), QStringLiteral("https://z.test/app"));
        QCOMPARE(Configuration::instance().requestTimeout(), timeout);
        QCOMPARE(f.http().last().path(), QStringLiteral("/apiv2/photos/get/list"));
    }

    // Nothing else ever asks again: without the settings and the picture list the app would
    // stay on its launch image until restarted.
    void theStartAsksAgainUntilItGetsThrough_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"time-out", "error answer", "connection lost"}) {
            QTest::addRow("settings, %s", kind) << "apps/get/settings" << kind;
            QTest::addRow("picture list, %s", kind) << "photos/get/list" << kind;
        }
    }
    void theStartAsksAgainUntilItGetsThrough() {
        QFETCH(QString, path);
        QFETCH(QString, kind);
        Startup f;
        f.start();
        const StartupRetry& retry = AppStartup::instance().retry();
        QCOMPARE(retry.status(), QString());
        f.scheduler().advance(StartupRetry::QUIET_MS);  // a few seconds: the image speaks
        QCOMPARE(retry.status(), StartupRetry::CONNECTING);
        if (path == "photos/get/list") {
            QVERIFY(f.http().completeFirst("apps/get/settings",
                                           {true, 200, json("{'settings':{'rounds':6}}"), {}}));
        }

        // The waits grow and stop at the longest; the image counts them down.
        for (const qint64 wait : {2, 4, 8, 10, 10}) {
            QVERIFY(f.http().waitsFor(path));
            f.fail(kind, path);
            QVERIFY2(!f.http().waitsFor(path), qPrintable(kind));
            QCOMPARE(retry.status(), StartupRetry::waitingText(wait));
            f.scheduler().advance(1000);
            QCOMPARE(retry.status(), StartupRetry::waitingText(wait - 1));
            f.scheduler().advance(wait * 1000 - 1001);
            QVERIFY(!f.http().waitsFor(path));
            f.scheduler().advance(1);
            QCOMPARE(retry.status(), StartupRetry::CONNECTING);
        }
        QVERIFY(f.platform->dialogs.topAlert() == nullptr);  // the image says it instead

        if (path == "apps/get/settings") {
            QVERIFY(f.http().completeFirst(path, {true, 200, json("{'settings':{}}"), {}}));
        }
        QVERIFY(f.http().completeFirst("photos/get/list", {true, 200, "{}", {}}));
        emit Configuration::instance().imageCachesDone();
        QCOMPARE(retry.status(), QString());
        const qsizetype sent = f.http().sentTo(path);
        f.scheduler().advance(60000);  // through: nothing more to ask for
        QCOMPARE(f.http().sentTo(path), sent);
    }

    void aQuickStartSaysNothing() {
        Startup f;
        f.start();
        QSignalSpy changes(&AppStartup::instance().retry(), &StartupRetry::statusChanged);
        QVERIFY(f.http().completeFirst("apps/get/settings", {true, 200, "{}", {}}));
        QVERIFY(f.http().completeFirst("photos/get/list", {true, 200, "{}", {}}));
        emit Configuration::instance().imageCachesDone();
        f.scheduler().advance(60000);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(AppStartup::instance().retry().status(), QString());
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
        AppStartup::fetchSettings();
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
