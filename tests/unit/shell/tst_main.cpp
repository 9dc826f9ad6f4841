#include "TestPlatform.h"
#include "account/User.h"
#include "core/Configuration.h"
#include "core/DialogManager.h"
#include "core/ScreenChrome.h"
#include "core/ViewHandler.h"
#include "duel/DuelManager.h"
#include "net/NetworkManager.h"
#include "net/WebserviceConnector.h"
#include "shell/AppStartup.h"
#include "shell/Main.h"
#include "shell/SplashView.h"

#include <QtTest>

using namespace zanfolino;
using namespace zanfolino::test;

namespace {

struct ShellFixture {
    std::unique_ptr<TestPlatform> platform = std::make_unique<TestPlatform>();
    Main& shell = Main::instance();
    QList<int> exits;

    explicit ShellFixture(const QStringList& stack = {"StartView"}) {
        AppStartup::instance();
        shell.setExitHandler([this](int code) { exits.append(code); });
        TestPlatform::standIns({"StartView", "GameSummaryView", "QuestionView", "HighscoreView",
                                "SponsorsView", "LoginView"});
        for (const auto& name : stack) {
            navigator().pushView(name);
        }
        WebserviceConnector::instance().setIsOnline(true);
        User::instance().setId(1);
        User::instance().setAccessToken("t");
        User::instance().setLoginStatus(User::LOGGEDIN);
        platform->http.answer("[]");        // the friends list that signing in loads
        platform->scheduler.advance(2000);  // past the duel lists' 1500 ms guard
        platform->http.clear();
    }
    ViewNavigator& navigator() { return *ViewHandler::instance().navigator(); }
    QStringList paths() const { return platform->http.servicePaths(); }
};

}  // namespace

class MainTest : public QObject {
    Q_OBJECT
private slots:
    void backKey() {
        ShellFixture f({"StartView", "GameSummaryView", "QuestionView"});
        f.shell.backKey();
        QCOMPARE(f.navigator().length(), 3);  // a question cannot be left

        f.navigator().popView();
        f.shell.backKey();  // on the summary: the duel lists are reloaded on the way back
        QCOMPARE(f.navigator().names(), QStringList{"StartView"});
        QCOMPARE(f.paths(), QStringList{"games/get/activegames"});
        // The busy indicator takes the back key until it hides.
        f.shell.backKey();
        QVERIFY(f.platform->dialogs.topAlert() == nullptr);
        f.platform->http.answer(
            "{\"challenged\":[],\"games\":[],\"finished\":[],\"challenges\":[]}");
        f.platform->scheduler.advance(DialogManager::LOADING_DISMISS_DELAY_MS);

        f.shell.backKey();
        const auto* question = f.platform->dialogs.topAlert();
        QVERIFY(question != nullptr);
        QCOMPARE(question->title, QStringLiteral("Willst du das Spiel wirklich verlassen?"));
        QVERIFY(f.platform->dialogs.press("Nein"));
        QVERIFY(f.exits.isEmpty());
        f.shell.backKey();
        QVERIFY(f.platform->dialogs.press("Ja"));
        QCOMPARE(f.exits, QList<int>{0});
    }

    // An open dialog takes the back key: an alert or a question closes without an answer, the
    // busy indicator stays; the screens stay as they are.
    void backKeyGoesToAnOpenDialogFirst() {
        ShellFixture f({"StartView", "LoginView"});
        auto& dialogs = DialogManager::instance();
        QList<bool> answers;
        dialogs.askDialog("Frage", [&](bool yes) { answers.append(yes); });
        dialogs.alert("Fehler");
        f.shell.backKey();
        QCOMPARE(f.platform->dialogs.open().size(), 1);
        f.shell.backKey();
        QVERIFY(f.platform->dialogs.open().isEmpty());
        QVERIFY(answers.isEmpty());
        QCOMPARE(f.navigator().length(), 2);

        dialogs.loading(true);
        f.shell.backKey();
        QVERIFY(f.platform->dialogs.isOpen(DialogManager::DIALOG_LOADING));
        QCOMPARE(f.navigator().length(), 2);
        dialogs.loading(false);
        f.platform->scheduler.advance(DialogManager::LOADING_DISMISS_DELAY_MS);
        f.shell.backKey();
        QCOMPARE(f.navigator().length(), 1);
    }

    void pullToRefresh_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QList<qreal>>("positions");
        QTest::addColumn<bool>("refreshes");
        QTest::newRow("pulled to -76") << "StartView" << QList<qreal>{-30, -76} << true;
        QTest::newRow("pulled to -70") << "StartView" << QList<qreal>{-30, -70} << false;
        QTest::newRow("pulled to -80, back to -60")
            << "StartView" << QList<qreal>{-80, -60} << true;
        QTest::newRow("pulled to -80, back to -4") << "StartView" << QList<qreal>{-80, -4} << false;
        QTest::newRow("other screen") << "HighscoreView" << QList<qreal>{-100} << false;
    }
    void pullToRefresh() {
        QFETCH(QString, screen);
        QFETCH(QList<qreal>, positions);
        QFETCH(bool, refreshes);
        ShellFixture f({screen});
        f.shell.touchDown();
        for (const qreal y : positions) {
            f.shell.scrollPositionChanged(y);
        }
        f.shell.touchReleased();
        QCOMPARE(f.paths().contains("games/get/activegames"), refreshes);
        f.shell.scrollPositionChanged(0);  // springs back
        QVERIFY(!Main::instance().manualRefresh());
    }

    void pullToRefreshNeedsATouchAndASignedInUser() {
        ShellFixture f;
        f.shell.scrollPositionChanged(-90);
        f.shell.touchReleased();  // no touch went down on the scroller
        QVERIFY(f.paths().isEmpty());
        User::instance().clear();
        f.platform->http.clear();
        f.shell.touchDown();
        f.shell.touchReleased();
        QVERIFY(f.paths().isEmpty());
    }

    void invocation_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QStringList>("paths");
        QTest::newRow("start screen") << "StartView" << QStringList{"games/get/activegames"};
        QTest::newRow("game summary") << "GameSummaryView" << QStringList{"games/get/status"};
        QTest::newRow("sponsor splash") << "SponsorsView" << QStringList{};
    }
    void invocation() {
        QFETCH(QString, screen);
        QFETCH(QStringList, paths);
        ShellFixture f({screen});
        auto* duel = new Duel(&DuelManager::instance());
        duel->setGameId("77");
        DuelManager::instance().setActiveDuel(duel);
        f.shell.invoked();
        QCOMPARE(f.paths(), paths);
        if (!paths.isEmpty() && paths.first() == "games/get/status") {
            QCOMPARE(f.platform->http.last().field("game_id"), QStringLiteral("77"));
        }
    }

    void everyScreenChangeScrollsToTheTop() {
        ShellFixture f;
        QSignalSpy scroll(&f.shell, &Main::scrollToTop);
        f.navigator().pushView("HighscoreView");
        QCOMPARE(scroll.count(), 1);
        f.navigator().popView();
        QCOMPARE(scroll.count(), 2);
    }

    void startUpInitialisesOnceOnTheFirstReport() {
        TestPlatform p;
        Main& shell = Main::instance();
        ViewHandler::instance().navigator()->registerView<SplashView>();
        shell.preinitialize();
        QVERIFY(p.monitor);
        QVERIFY(p.monitor->started());
        QCOMPARE(p.monitor->url().toString(), TestPlatform::BASE_URL + "online-status.html");
        shell.initialize(640.4, 1136.6, nullptr);
        QCOMPARE(Configuration::instance().width(), 640);
        QCOMPARE(Configuration::instance().height(), 1137);
        QCOMPARE(ViewHandler::instance().navigator()->names(), QStringList{"SplashView"});
        QVERIFY(!ScreenChrome::instance().hasNavigation());

        p.monitor->report(false);  // offline: the settings wait and the warning shows
        QVERIFY(NetworkManager::instance().initDone());
        QCOMPARE(p.http.sent().size(), 0);
        QCOMPARE(p.dialogs.countOpen(3), 1);
        QVERIFY(!p.keyValueStores.isEmpty());  // the tracker started too

        p.monitor->report(true);
        QCOMPARE(p.http.sent().size(), 1);
        QCOMPARE(p.http.last().path(), QStringLiteral("/apiv2/apps/get/settings"));
        p.monitor->report(false);
        p.monitor->report(true);
        QCOMPARE(p.http.sent().size(), 1);  // initialised once; the request is in flight
    }
};

QTEST_GUILESS_MAIN(MainTest)
#include "tst_main.moc"
