// The navigation bar's actions.
#include "FakeAudioPlayer.h"
#include "TestPlatform.h"
#include "account/User.h"
#include "core/ViewHandler.h"
#include "duel/DuelManager.h"
#include "media/SoundManager.h"
#include "net/WebserviceConnector.h"
#include "shell/AppStartup.h"
#include "shell/MainNavigation.h"
#include "tracking/PiwikConstants.h"

#include <QSignalSpy>
#include <QtTest>

using namespace zanfolino;
using namespace zanfolino::test;

namespace {
const QString BACK_FILE = QStringLiteral("sounds/back.mp3");

struct Bar {
    FakeAudioPlayer audio;  // outlives the sound effects, which the platform's end destroys
    std::unique_ptr<TestPlatform> platform = std::make_unique<TestPlatform>();
    MainNavigation& bar = MainNavigation::instance();

    Bar() {
        platform->platform().audio = &audio;
        AppStartup::instance();
        SoundManager::instance().init();
        SoundManager::instance().mute(false);
        audio.played.clear();
        WebserviceConnector::instance().setIsOnline(true);
        TestPlatform::standIns(
            {"StartView", "LoginView", "GameSummaryView", "HighscoreView", "SettingsView"});
        navigator().pushView("StartView");
    }
    ViewNavigator& navigator() { return *ViewHandler::instance().navigator(); }
    // Service paths requested, analytics left out.
    QStringList paths() const { return platform->http.servicePaths(); }
    int pageViews(const QString& page) const { return platform->http.pageViews(page); }
    // A duel the player has opened.
    void openDuel(const QString& gameId) {
        auto* duel = new Duel(&DuelManager::instance());
        duel->setGameId(gameId);
        DuelManager::instance().setActiveDuel(duel);
    }
    // Signed in, with the friends and duel lists it loads answered and forgotten, and past
    // the duel lists' guard.
    void signedIn() {
        User::instance().setLoginStatus(User::LOGGEDIN);
        while (const auto* open = platform->http.firstOpen()) {
            platform->http.answer(open->path().endsWith("activegames") ? "{}" : "[]");
        }
        platform->http.clear();
        platform->scheduler.advance(2000);
    }
};
}  // namespace

class MainNavigationTest : public QObject {
    Q_OBJECT
private slots:
    void theBarSetsHalfItsHeightAndPositionPlus20() {
        Bar f;
        f.bar.placed(112, 0);
        QCOMPARE(ViewHandler::instance().mainNaviHeight(), 76.0);
        f.bar.placed(100, 40);
        QCOMPARE(ViewHandler::instance().mainNaviHeight(), 90.0);
    }

    void backPopsWithTheBackSoundAndDoesNothingOnTheBottomScreen() {
        Bar f;
        f.bar.back();
        QVERIFY(f.audio.played.isEmpty());
        QCOMPARE(f.navigator().names(), QStringList{"StartView"});

        f.navigator().pushView("LoginView");
        f.bar.back();
        QCOMPARE(f.audio.played, QStringList{BACK_FILE});
        QCOMPARE(f.navigator().names(), QStringList{"StartView"});
    }

    void settingsPlaysTheBackSoundReportsAndOpensTheSettings() {
        Bar f;
        f.bar.settings();
        QCOMPARE(f.audio.played, QStringList{BACK_FILE});
        QCOMPARE(f.pageViews(PiwikConstants::SETTINGS), 1);
        QCOMPARE(f.navigator().names(), (QStringList{"StartView", "SettingsView"}));
    }

    void theLogoRefreshesOnlyWhenSignedIn_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QStringList>("requests");
        QTest::newRow("start, signed out") << "StartView" << false << QStringList{};
        QTest::newRow("start") << "StartView" << true << QStringList{"games/get/activegames"};
        QTest::newRow("summary") << "GameSummaryView" << true << QStringList{"games/get/status"};
        QTest::newRow("summary, signed out") << "GameSummaryView" << false << QStringList{};
        QTest::newRow("other screen") << "LoginView" << true << QStringList{};
    }
    void theLogoRefreshesOnlyWhenSignedIn() {
        QFETCH(QString, screen);
        QFETCH(bool, signedIn);
        QFETCH(QStringList, requests);
        Bar f;
        f.platform->scheduler.advance(2000);  // past the duel lists' guard
        f.platform->http.clear();
        f.openDuel("g-7");
        if (screen != "StartView") {
            f.navigator().pushView(screen);
        }
        if (signedIn) {
            f.signedIn();
        }
        f.bar.refresh();
        QCOMPARE(f.paths(), requests);
        if (screen == "GameSummaryView" && signedIn) {
            QCOMPARE(f.platform->http.last().field("game_id"), QStringLiteral("g-7"));
        }
    }

    void surrenderAsksFirst_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("surrendered");
        QTest::newRow("Ja") << "Ja" << 1;
        QTest::newRow("Nein") << "Nein" << 0;
    }
    void surrenderAsksFirst() {
        QFETCH(QString, answer);
        QFETCH(int, surrendered);
        Bar f;
        f.signedIn();
        f.openDuel("g-9");
        f.bar.surrender();
        const auto* question = f.platform->dialogs.topAlert();
        QVERIFY(question != nullptr);
        QCOMPARE(question->title, MainNavigation::SURRENDER_QUESTION);
        QCOMPARE(question->message, QString());
        QVERIFY(f.platform->dialogs.press(answer));
        QCOMPARE(f.pageViews(PiwikConstants::DUEL_SURRENDER), surrendered);
        QCOMPARE(f.paths(), surrendered == 1 ? QStringList{"games/do/cancel"} : QStringList{});
        if (surrendered == 1) {
            QCOMPARE(f.platform->http.last().field("game_id"), QStringLiteral("g-9"));
        }
    }

    void infoExplainsThePointsOnlyOnTheHighscore() {
        Bar f;
        f.navigator().pushView("LoginView");
        f.bar.info();
        QCOMPARE(f.platform->dialogs.topAlert(), nullptr);
        QCOMPARE(f.pageViews(PiwikConstants::HIGHSCORE_INFO), 0);

        f.navigator().pushView("HighscoreView");
        f.bar.info();
        const auto* alert = f.platform->dialogs.topAlert();
        QVERIFY(alert != nullptr);
        QCOMPARE(alert->title, QStringLiteral("Wie kannst du Punkte sammeln?"));
        QCOMPARE(alert->message.split("\n\n").size(), 3);
        QCOMPARE(f.pageViews(PiwikConstants::HIGHSCORE_INFO), 1);
    }
};

QTEST_MAIN(MainNavigationTest)
#include "tst_mainnavigation.moc"
