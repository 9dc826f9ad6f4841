// The start screen's signed-in face: the three duel lists, bound to the duel manager only while
// the screen is the active one, their rows' taps, the main menu's buttons and the reloads.
#include "DuelScreensFixture.h"
#include "duel/DuelRequests.h"
#include "duel/RandomSearch.h"
#include "shell/Main.h"
#include "shell/MainNavigation.h"

#include <QtTest>

using namespace zanfolino;
using namespace zanfolino::test;

namespace {
// One duel of each kind, and a challenge to a random opponent that has none yet.
QByteArray threeLists() {
    return json(
        "{'challenged':[{'opponent_id':0}],"
        "'games':[{'game_id':'g1','username':'bea','opponent_id':9,'avatar_id':'3',"
        "'active_player':42,'opponent_player':9,'updated':'2024-05-01T10:00:00Z',"
        "'active_round':2},"
        "{'game_id':'g2','username':'carl','opponent_id':10,'avatar_id':'4',"
        "'active_player':10,'opponent_player':10,'updated':'2024-05-02T10:00:00Z',"
        "'active_round':4}],"
        "'finished':[{'game_id':'g3','username':'dora','opponent_id':11,'avatar_id':'5',"
        "'updated':'2024-04-01T10:00:00Z','active_round':3}],'challenges':[]}");
}

QStringList opponents(const DuelList* list) {
    QStringList names;
    if (list->dataprovider() != nullptr) {
        for (const Duel* duel : list->dataprovider()->duels()) {
            names.append(duel->opponent()->name());
        }
    }
    return names;
}

struct StartFixture : DuelScreensFixture {
    StartFixture() {
        TestPlatform::standIns({"NewGameView", "LearnView"});
        later();
        DuelRequests::instance().loadActiveGames();
        reply("games/get/activegames", threeLists());
        newPaths();
    }
    StartView& start() { return active<StartView>(); }
};
}  // namespace

class StartViewTest : public QObject {
    Q_OBJECT
private slots:
    void theListsShowTheDuelManagersCollections() {
        StartFixture f;
        StartView& start = f.start();
        QCOMPARE(start.state(), StartView::LOGGEDIN);
        QCOMPARE(start.duelListWaitFor()->dataprovider(), f.duels().waitfor());
        QCOMPARE(start.duelListWaitOn()->dataprovider(), f.duels().waiton());
        QCOMPARE(start.duelListFinished()->dataprovider(), f.duels().finishedDuels());
        QCOMPARE(opponents(start.duelListWaitFor()), QStringList{"bea"});
        QCOMPARE(opponents(start.duelListWaitOn()),
                 (QStringList{"carl", DuelManager::RANDOM_OPPONENT}));
        QCOMPARE(opponents(start.duelListFinished()), QStringList{"dora"});
        QVERIFY(start.duelListFinished()->finished());
        QVERIFY(!start.duelListWaitFor()->finished());
        QSet<QString> labels;
        for (const DuelList* list :
             {start.duelListWaitFor(), start.duelListWaitOn(), start.duelListFinished()}) {
            QVERIFY(!list->empty());
            QVERIFY(!list->emptyText().isEmpty());
            labels.insert(list->label());
        }
        QCOMPARE(labels.size(), 3);

        // A reload empties the lists at once and fills them with its answer.
        QSignalSpy filled(start.duelListWaitFor(), &DuelList::dataproviderChanged);
        f.later();
        Main::instance().touchDown();  // pulled down and let go
        Main::instance().scrollPositionChanged(-90);
        Main::instance().touchReleased();
        QCOMPARE(f.newPaths(), QStringList{"games/get/activegames"});
        QVERIFY(start.duelListWaitFor()->empty());
        QVERIFY(f.reply("games/get/activegames",
                        json("{'challenged':[],'games':[],'finished':[],'challenges':[]}")));
        QVERIFY(start.duelListWaitOn()->empty());
        QCOMPARE(start.duelListWaitFor()->dataprovider(), f.duels().waitfor());
        QCOMPARE(filled.count(), 2);
    }

    // Two pulls within 1500 ms load the lists once; the bar's logo loads them as well.
    void pullsAndTheLogoReloadTheLists() {
        StartFixture f;
        f.later();
        for (int pull = 0; pull < 2; ++pull) {
            Main::instance().touchDown();
            Main::instance().scrollPositionChanged(-80);
            Main::instance().touchReleased();
            Main::instance().scrollPositionChanged(0);
            f.later(600);
        }
        QCOMPARE(f.newPaths(), QStringList{"games/get/activegames"});
        QVERIFY(f.reply("games/get/activegames", threeLists()));
        f.later();
        MainNavigation::instance().refresh();
        QCOMPARE(f.newPaths(), QStringList{"games/get/activegames"});
    }

    // While another screen is on top the lists hold nothing; back on top they fill again.
    void theListsAreBoundOnlyWhileTheScreenIsActive() {
        StartFixture f;
        QPointer<StartView> covered = &f.start();
        f.navigator().pushView("NewGameView");
        QVERIFY(covered);  // its page may still slide out
        QVERIFY(covered->duelListWaitFor()->dataprovider() == nullptr);
        QVERIFY(covered->duelListWaitOn()->dataprovider() == nullptr);
        QVERIFY(covered->duelListFinished()->dataprovider() == nullptr);
        QVERIFY(covered->duelListWaitFor()->empty());
        // New collections while covered do not reach it.
        f.later();
        DuelRequests::instance().loadActiveGames();
        QVERIFY(f.reply("games/get/activegames", threeLists()));
        QVERIFY(covered->duelListWaitFor()->dataprovider() == nullptr);

        f.navigator().popView();
        StartView& start = f.start();
        QCOMPARE(opponents(start.duelListWaitFor()), QStringList{"bea"});
        QCOMPARE(opponents(start.duelListFinished()), QStringList{"dora"});
    }

    void signedOutTheListsHoldNothing() {
        StartFixture f;
        StartView& start = f.start();
        User::instance().clear();  // the service ended the session
        QCOMPARE(start.state(), StartView::LOGGEDOUT);
        QVERIFY(start.duelListWaitFor()->dataprovider() == nullptr);
        QVERIFY(start.duelListFinished()->dataprovider() == nullptr);
        f.later();
        DuelRequests::instance().loadActiveGames();  // nothing is asked for signed out
        QVERIFY(start.duelListWaitOn()->dataprovider() == nullptr);
    }

    // A duel row opens the duel's summary; a challenge, also the search for a random
    // opponent, opens nothing (the search offers to stop, below).
    void aTapOnARow_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("gameId");  // empty: nothing opens
        QTest::newRow("the player's move") << "duelListWaitFor" << 0 << "g1";
        QTest::newRow("the opponent's move") << "duelListWaitOn" << 0 << "g2";
        QTest::newRow("Suche Zufallsgegner...") << "duelListWaitOn" << 1 << "";
        QTest::newRow("finished") << "duelListFinished" << 0 << "g3";
    }
    void aTapOnARow() {
        QFETCH(QString, list);
        QFETCH(int, row);
        QFETCH(QString, gameId);
        StartFixture f;
        const auto* duels = f.start().property(list.toLatin1()).value<DuelList*>();
        Duel* duel = duels->dataprovider()->get(row);
        QVERIFY(duel != nullptr);
        Duel* before = f.duels().activeDuel();
        f.start().openDuel(duel);
        if (gameId.isEmpty()) {
            QVERIFY(f.newPaths().isEmpty());
            QCOMPARE(f.duels().activeDuel(), before);
            return;
        }
        QCOMPARE(f.duels().activeDuel(), duel);
        QCOMPARE(f.inFlight()->path(), QStringLiteral("/apiv2/games/get/status"));
        QCOMPARE(f.inFlight()->field("game_id"), gameId);
        QVERIFY(f.reply("games/get/status", gameStatus(DuelFixture::ME, {{}})));
        QCOMPARE(f.navigator().names(), (QStringList{"StartView", "GameSummaryView"}));
    }

    // A tap on "Suche Zufallsgegner..." asks whether to stop the search: "Nein" keeps it,
    // "Ja" asks the service to drop it, and its answer reloads the lists without it. A
    // challenge to a chosen player offers nothing.
    void aTapOnTheSearchOffersToStopIt() {
        StartFixture f;
        f.later();
        DuelRequests::instance().loadActiveGames();
        QVERIFY(f.reply("games/get/activegames",
                        json("{'challenged':[{'opponent_id':12,'username':'emil'},{}],"
                             "'games':[],'finished':[],'challenges':[]}")));
        f.newPaths();
        f.dialogs().clearHistory();
        QCOMPARE(opponents(f.start().duelListWaitOn()),
                 (QStringList{"emil", DuelManager::RANDOM_OPPONENT}));
        const auto waiting = [&] { return f.start().duelListWaitOn()->dataprovider(); };
        const auto questions = [&] {  // the busy box left out
            QList<FakeDialogs::Dialog> asked;
            for (const auto& dialog : f.dialogs().open()) {
                if (!dialog.progress) {
                    asked.append(dialog);
                }
            }
            return asked;
        };

        f.start().openDuel(waiting()->get(0));  // the challenge to emil
        QVERIFY(questions().isEmpty());

        f.start().openDuel(waiting()->get(1));
        QCOMPARE(questions().size(), 1);
        QCOMPARE(questions().first().title, RandomSearch::CANCEL_QUESTION);
        QCOMPARE(questions().first().title,
                 QStringLiteral("Suche nach einem Zufallsgegner abbrechen?"));
        QCOMPARE(questions().first().buttons, (QStringList{"Nein", "Ja"}));
        QVERIFY(f.dialogs().press("Nein"));
        QVERIFY(f.newPaths().isEmpty());

        f.start().openDuel(waiting()->get(1));
        f.later();  // the player reads the question
        QVERIFY(f.dialogs().press("Ja"));
        QCOMPARE(f.inFlight()->path(), QStringLiteral("/apiv2/games/do/cancelrandom"));
        QVERIFY(!f.inFlight()->field("hash").isEmpty());
        QCOMPARE(f.inFlight()->request.url.query(), QStringLiteral("access-token=token-42"));
        QCOMPARE(opponents(f.start().duelListWaitOn()).size(), 2);  // until the answer
        QVERIFY(f.reply("games/do/cancelrandom", json("{'cancelled':true,'game_id':5}")));
        QVERIFY(f.reply("games/get/activegames",
                        json("{'challenged':[{'opponent_id':12,'username':'emil'}],"
                             "'games':[],'finished':[],'challenges':[]}")));
        QCOMPARE(opponents(f.start().duelListWaitOn()), QStringList{"emil"});
        QCOMPARE(f.navigator().names(), QStringList{"StartView"});
    }

    void theMenuButtons() {
        StartFixture f;
        f.audio.played.clear();
        f.start().newGame();
        QCOMPARE(f.navigator().names(), (QStringList{"StartView", "NewGameView"}));
        QCOMPARE(f.audio.played, QStringList{GAME_SOUND});
        f.navigator().popView();
        f.start().learn();
        QCOMPARE(f.navigator().names(), (QStringList{"StartView", "LearnView"}));
        QCOMPARE(f.audio.played, (QStringList{GAME_SOUND, GAME_SOUND}));
        f.navigator().popView();
        f.newPaths();
        f.start().highscore();  // the answer opens the highscore
        QCOMPARE(f.newPaths(), QStringList{"players/get/highscore"});
        QCOMPARE(f.navigator().names(), QStringList{"StartView"});
    }
};

QTEST_MAIN(StartViewTest)
#include "tst_startview.moc"
