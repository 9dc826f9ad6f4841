#include "TestPlatform.h"
#include "account/AccountRequests.h"
#include "account/User.h"
#include "core/Configuration.h"
#include "core/ViewHandler.h"
#include "duel/ChallengeManager.h"
#include "duel/DuelManager.h"
#include "duel/DuelRequests.h"
#include "net/WebserviceConnector.h"
#include "notify/PushNotificationManager.h"
#include "shell/AppStartup.h"

#include <QSignalSpy>
#include <QtTest>

using namespace zanfolino;
using namespace zanfolino::test;

namespace {

const QString kChallengePush =
    QStringLiteral("{\"message\":\"Hans hat dich herausgefordert!\",\"customerProperty\":23}");

// A signed-in player on the given stack of screens, with the push manager initialised.
struct PushFixture {
    std::unique_ptr<TestPlatform> platform = std::make_unique<TestPlatform>();
    PushNotificationManager& manager = PushNotificationManager::instance();

    explicit PushFixture(const QStringList& stack = {"StartView"},
                         const QString& os = "Android 13") {
        platform->device.os = os;
        AppStartup::instance();
        TestPlatform::standIns({"StartView", "GameSummaryView", "QuestionView", "SettingsView",
                                "HighscoreView", "CategorySelectionView", "NewGameView",
                                "LearnView"});
        platform->push.status = PushService::Authorization::Authorized;
        for (const auto& name : stack) {
            ViewHandler::instance().navigator()->pushView(name);
        }
        auto* duel = new Duel(&DuelManager::instance());
        duel->setGameId("77");
        DuelManager::instance().setActiveDuel(duel);
        WebserviceConnector::instance().setIsOnline(true);
        User::instance().setId(1);
        User::instance().setAccessToken("t");
        User::instance().setLoginStatus(User::LOGGEDIN);
        platform->http.answer("[]");        // the friends list that signing in loads
        platform->scheduler.advance(2000);  // past the duel lists' 1500 ms guard
        platform->http.clear();
        manager.init();
    }

    FakePushService& push() { return platform->push; }
    QStringList paths() const { return platform->http.servicePaths(); }
    const QList<LocalNotification>& posted() const { return platform->localNotifications.posted; }
    // Answers every request with what the service would say: the duel lists hold Hans's
    // challenge.
    void serviceAnswers() {
        platform->http.script("games/get/activegames",
                              {true,
                               200,
                               R"({"challenges":[{"opponend_id":5,"username":"Hans",)"
                               R"("game_id":"99"}],"games":[],"finished":[],"challenged":[]})",
                               {}});
        platform->http.script("games/get/status", {true, 200, "{}", {}});
        platform->http.deliverScripted();
    }
    QString alertTitle() const {
        const auto* alert = platform->dialogs.topAlert();
        return alert != nullptr ? alert->title : QString();
    }
};

}  // namespace

class PushNotificationManagerTest : public QObject {
    Q_OBJECT
private slots:
    void initAsksForWhatTheAuthorisationAllows_data() {
        QTest::addColumn<bool>("supported");
        QTest::addColumn<PushService::Authorization>("status");
        QTest::addColumn<int>("registrations");
        QTest::addColumn<int>("questions");
        using A = PushService::Authorization;
        QTest::newRow("authorised") << true << A::Authorized << 1 << 0;
        QTest::newRow("not yet asked") << true << A::NotDetermined << 0 << 1;
        QTest::newRow("denied") << true << A::Denied << 0 << 0;
        QTest::newRow("no push service") << false << A::Authorized << 0 << 0;
    }
    void initAsksForWhatTheAuthorisationAllows() {
        QFETCH(bool, supported);
        QFETCH(PushService::Authorization, status);
        QFETCH(int, registrations);
        QFETCH(int, questions);
        TestPlatform platform;
        platform.push.isSupported = supported;
        platform.push.status = status;
        PushNotificationManager::instance().init();
        PushNotificationManager::instance().init();  // once only
        QCOMPARE(platform.push.registrations, registrations);
        QCOMPARE(platform.push.authorizationRequests, questions);
        QCOMPARE(platform.push.setUps, supported ? 1 : 0);
        if (supported) {
            QCOMPARE(platform.push.setUpWith, Configuration::GCM_SENDER_ID());
            QVERIFY(!platform.push.shownWhileActive);
        }
    }

    void laterEventsRegisterAndKeepTheToken() {
        TestPlatform platform;
        auto& manager = PushNotificationManager::instance();
        manager.init();
        QSignalSpy changes(&manager, &PushNotificationManager::deviceTokenChanged);
        platform.push.authorize(PushService::Authorization::Denied);
        QCOMPARE(platform.push.registrations, 0);
        platform.push.authorize(PushService::Authorization::Authorized);
        QCOMPARE(platform.push.registrations, 1);

        emit platform.push.registering();
        emit platform.push.registrationFailed("offline");
        QCOMPARE(manager.deviceToken(), QString());
        platform.push.completeRegistration("token-1");
        QCOMPARE(manager.deviceToken(), QStringLiteral("token-1"));
        platform.push.completeRegistration("token-1");
        QCOMPARE(changes.count(), 1);  // the same token again is no change

        platform.push.selectNotification();  // refreshes the token
        QCOMPARE(platform.push.registrations, 2);
        platform.push.completeRegistration("token-2");
        QCOMPARE(manager.deviceToken(), QStringLiteral("token-2"));
        emit platform.push.unregistered();
        QCOMPARE(manager.deviceToken(), QStringLiteral("token-2"));
    }

    void theTokenGoesWithTheNextLogin() {
        TestPlatform platform;
        platform.push.status = PushService::Authorization::Authorized;
        AppStartup::instance();
        auto& connector = WebserviceConnector::instance();
        connector.setIsOnline(true);
        PushNotificationManager::instance().init();
        AccountRequests::instance().login({{"username", "hans"}, {"password", "geheim"}});
        QCOMPARE(platform.http.last().field("device_key"), QString());
        QVERIFY(platform.http.answer("{}", 500));

        platform.push.completeRegistration("abc_DEF-123");
        AccountRequests::instance().login({{"username", "hans"}, {"password", "geheim"}});
        QCOMPARE(platform.http.last().field("device_key"), QStringLiteral("abc_DEF-123"));
    }

    void aPushRefreshesWhatTheScreenShows_data() {
        QTest::addColumn<QStringList>("stack");
        QTest::addColumn<QStringList>("paths");
        const QStringList lists{"games/get/activegames"};
        QTest::newRow("start screen") << QStringList{"StartView"} << lists;
        QTest::newRow("game summary")
            << QStringList{"StartView", "GameSummaryView"} << QStringList{"games/get/status"};
        QTest::newRow("question screen")
            << QStringList{"StartView", "GameSummaryView", "QuestionView"} << QStringList{};
        QTest::newRow("any other screen") << QStringList{"StartView", "SettingsView"} << lists;
    }
    void aPushRefreshesWhatTheScreenShows() {
        QFETCH(QStringList, stack);
        QFETCH(QStringList, paths);
        PushFixture f(stack);
        f.push().deliver(QStringLiteral("{\"message\":\"Du bist dran.\",\"customerProperty\":26}"));
        QCOMPARE(f.paths(), paths);
        if (paths == QStringList{"games/get/status"}) {
            QCOMPARE(f.platform->http.last().field("game_id"), QStringLiteral("77"));
        }
        // Every screen, the question screen too, repeats the push as a notification.
        QCOMPARE(f.posted().size(), 1);
        QCOMPARE(f.posted().first().title, QStringLiteral("Du bist dran."));
    }

    void thePayloadForms_data() {
        QTest::addColumn<QString>("os");
        QTest::addColumn<QString>("payload");
        QTest::addColumn<bool>("notified");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("alert");
        const QString android = "Android 13";
        const QString ios = "iPhone OS 8.1 iPhone7,2";
        const QString hans = "Hans hat dich herausgefordert!";
        QTest::newRow("android challenge")
            << android << "{\"message\":\"Hans hat dich herausgefordert!\",\"customerProperty\":23}"
            << true << hans << 1 << hans;
        QTest::newRow("android challenge, code as text")
            << android
            << "{\"message\":\"Hans hat dich herausgefordert!\",\"customerProperty\":\"23\"}"
            << true << hans << 1 << hans;
        QTest::newRow("android challenge without text")
            << android << "{\"message\":\"\",\"customerProperty\":23}" << true << "" << 1 << "";
        QTest::newRow("android, another code")
            << android << "{\"message\":\"Du bist dran.\",\"customerProperty\":26}" << true
            << "Du bist dran." << 1 << "";
        QTest::newRow("android without code")
            << android << "{\"message\":\"Hallo\"}" << true << "Hallo" << 1 << "";
        QTest::newRow("android, code not a number")
            << android << "{\"message\":\"Hallo\",\"customerProperty\":\"x23\"}" << true << "Hallo"
            << 1 << "";
        QTest::newRow("android without message")
            << android << "{\"customerProperty\":23}" << false << "" << 0 << "";
        QTest::newRow("not JSON") << android << "Hans hat dich" << false << "" << 0 << "";
        QTest::newRow("not an object") << android << "[1,2]" << false << "" << 0 << "";
        QTest::newRow("ios challenge, code as text")
            << ios
            << "{\"aps\":{\"alert\":\"Hans hat dich herausgefordert!\",\"badge\":3},"
               "\"customerProperty\":\"23\"}"
            << true << hans << 3 << hans;
        QTest::newRow("ios, code as number")
            << ios
            << "{\"aps\":{\"alert\":\"Hans hat dich herausgefordert!\",\"badge\":1},"
               "\"customerProperty\":23}"
            << true << hans << 1 << hans;
        QTest::newRow("ios without badge")
            << ios << "{\"aps\":{\"alert\":\"Hallo\"},\"customerProperty\":\"24\"}" << true
            << "Hallo" << 1 << "";
        QTest::newRow("ios without aps")
            << ios << "{\"alert\":\"Hallo\",\"customerProperty\":\"23\"}" << false << "" << 0 << "";
        QTest::newRow("android form on ios")
            << ios << "{\"message\":\"Hallo\",\"customerProperty\":23}" << false << "" << 0 << "";
    }
    void thePayloadForms() {
        QFETCH(QString, os);
        QFETCH(QString, payload);
        QFETCH(bool, notified);
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(QString, alert);
        PushFixture f({"StartView"}, os);
        f.push().deliver(payload);
        // The refresh comes first, whatever the payload.
        QCOMPARE(f.paths(), QStringList{"games/get/activegames"});
        QCOMPARE(f.posted().size(), notified ? 1 : 0);
        if (notified) {
            QCOMPARE(f.posted().first().title, text);
            QCOMPARE(f.posted().first().body, text);
            QCOMPARE(f.posted().first().count, count);
        }
        QCOMPARE(f.alertTitle(), alert);
        if (!alert.isEmpty()) {
            QCOMPARE(f.platform->dialogs.topAlert()->message, QString());
        }
    }

    // The question comes where the push arrives, not only back on the start screen.
    void aChallengeIsAskedWhereItArrives_data() {
        QTest::addColumn<QStringList>("stack");
        QTest::newRow("start screen") << QStringList{"StartView"};
        QTest::newRow("game summary") << QStringList{"StartView", "GameSummaryView"};
        QTest::newRow("category choice")
            << QStringList{"StartView", "GameSummaryView", "CategorySelectionView"};
        QTest::newRow("settings") << QStringList{"StartView", "SettingsView"};
        QTest::newRow("highscore") << QStringList{"StartView", "HighscoreView"};
        QTest::newRow("new game") << QStringList{"StartView", "NewGameView"};
        QTest::newRow("learn mode") << QStringList{"StartView", "LearnView"};
    }
    void aChallengeIsAskedWhereItArrives() {
        QFETCH(QStringList, stack);
        PushFixture f(stack);
        f.push().deliver(kChallengePush);
        QCOMPARE(f.alertTitle(), QStringLiteral("Hans hat dich herausgefordert!"));
        f.serviceAnswers();
        QCOMPARE(f.alertTitle(), ChallengeManager::QUESTION_TITLE);
        QCOMPARE(f.platform->dialogs.topAlert()->buttons, QStringList({"Nein", "Ja"}));
        QCOMPARE(ViewHandler::instance().navigator()->activeViewName(), stack.last());
        QVERIFY(f.platform->dialogs.press("Ja"));
        QCOMPARE(f.paths().last(), QStringLiteral("games/do/answergame"));
        QCOMPARE(f.platform->http.last().field("game_id"), QStringLiteral("99"));
    }

    // A question on its clock is covered by nothing: the challenge is asked after the round,
    // also when the duel lists came in during it.
    void aChallengeOnTheQuestionScreenIsAskedAfterTheRound() {
        PushFixture f({"StartView", "GameSummaryView", "QuestionView"});
        f.push().deliver(kChallengePush);
        QCOMPARE(f.posted().size(), 1);
        QVERIFY(f.platform->dialogs.topAlert() == nullptr);
        QVERIFY(f.paths().isEmpty());
        DuelRequests::instance().loadActiveGames();  // as coming back online does
        f.serviceAnswers();
        QVERIFY(f.platform->dialogs.topAlert() == nullptr);

        ViewHandler::instance().navigator()->popView();  // the round is over
        QCOMPARE(f.alertTitle(), ChallengeManager::QUESTION_TITLE);
        QCOMPARE(f.paths(), QStringList{"games/get/activegames"});  // nothing loaded twice
    }

    void aChallengeOnTheQuestionScreenLoadsTheListsAfterTheRound() {
        PushFixture f({"StartView", "GameSummaryView", "QuestionView"});
        f.push().deliver(kChallengePush);
        QVERIFY(f.paths().isEmpty());
        ViewHandler::instance().navigator()->popView();
        f.serviceAnswers();
        QCOMPARE(f.paths(), (QStringList{"games/get/status", "games/get/activegames"}));
        QCOMPARE(f.alertTitle(), ChallengeManager::QUESTION_TITLE);
    }

    // Pushes sent while the channel was down never arrive: once it is back the lists are
    // reloaded, once, also when the service's return brought the app back online first.
    void aChannelBackReloadsTheListsOnce_data() {
        QTest::addColumn<bool>("wentOffline");
        QTest::newRow("service gone and back") << true;
        QTest::newRow("only the channel lost") << false;
    }
    void aChannelBackReloadsTheListsOnce() {
        QFETCH(bool, wentOffline);
        PushFixture f;
        auto& connector = WebserviceConnector::instance();
        f.push().loseChannel();
        if (wentOffline) {
            connector.setIsOnline(false);
            f.platform->scheduler.advance(180000);
            connector.setIsOnline(true);
            QCOMPARE(f.push().reconnects, 1);  // the channel need not wait out its back-off
            QVERIFY(f.paths().isEmpty());
        }
        f.platform->scheduler.advance(5000);
        f.push().restoreChannel("token-2");
        QCOMPARE(f.paths(), QStringList{"games/get/activegames"});
        f.serviceAnswers();
        QCOMPARE(f.alertTitle(), ChallengeManager::QUESTION_TITLE);  // what was missed shows
        QCOMPARE(f.paths().count("games/get/activegames"), 1);

        // Later returns of the connection, the channel up, reload as before.
        connector.setIsOnline(false);
        f.platform->scheduler.advance(5000);
        connector.setIsOnline(true);
        QCOMPARE(f.paths().count("games/get/activegames"), 2);
        QCOMPARE(f.push().reconnects, wentOffline ? 1 : 0);
    }

    void aChannelBackDuringARoundReloadsAfterIt() {
        PushFixture f({"StartView", "GameSummaryView", "QuestionView"});
        f.push().loseChannel();
        f.platform->scheduler.advance(5000);
        f.push().restoreChannel("token-2");
        QVERIFY(f.paths().isEmpty());
        ViewHandler::instance().navigator()->popView();
        f.serviceAnswers();
        QCOMPARE(f.paths(), (QStringList{"games/get/status", "games/get/activegames"}));
    }

    void aPushThatStartedTheAppIsIgnored() {
        PushFixture f;
        f.push().deliver(
            QStringLiteral(
                "{\"message\":\"Hans hat dich herausgefordert!\",\"customerProperty\":23}"),
            true);
        QVERIFY(f.paths().isEmpty());
        QVERIFY(f.posted().isEmpty());
        QVERIFY(f.platform->dialogs.topAlert() == nullptr);
    }
};

QTEST_GUILESS_MAIN(PushNotificationManagerTest)
#include "tst_pushnotificationmanager.moc"
