// The duel lists, the active duel and its details, the challenges and the categories.
#include "DuelFixture.h"
#include "core/DialogManager.h"
#include "duel/CategoryManager.h"
#include "duel/ChallengeManager.h"
#include "duel/DuelHold.h"
#include "duel/DuelRequests.h"
#include "media/CategoryProvider.h"
#include "media/SponsorManager.h"
#include "net/AnswerReader.h"
#include "tracking/PiwikConstants.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QSignalSpy>
#include <QThreadPool>
#include <QtTest>

using namespace zanfolino;
using namespace zanfolino::test;

namespace {
QStringList gameIds(const DuelCollection* list) {
    QStringList ids;
    for (const Duel* duel : list->duels()) {
        ids.append(duel->isChallange() ? "challenge:" + duel->opponent()->name() : duel->gameId());
    }
    return ids;
}

QJsonObject objectOf(const QByteArray& text) {
    return object(text.constData());
}

// A game status of game 7 against player 9 with these rounds.
QJsonObject status(const char* rounds, const char* activeRound = "'2'") {
    return object(QByteArray("{'game_id':'7','opponent_username':'bea','opponent_id':9,"
                             "'opponent_avatar_id':'3','active_player':42,"
                             "'updated':'2024-05-01T10:00:00Z','active_round':") +
                  activeRound + ",'rounds':" + rounds + "}");
}
}  // namespace

class DuelManagerTest : public QObject {
    Q_OBJECT
private slots:
    void anEntryGoesToTheListOfWhoseMoveItIs_data() {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("list");
        QTest::addColumn<quint32>("activePlayer");
        QTest::addColumn<quint32>("roundsLength");
        QTest::newRow("opponent's move")
            << json(
                   "{'game_id':1,'opponent_id':9,'active_player':9,'opponent_player':9,"
                   "'active_round':2}")
            << "waiton" << 9u << 2u;
        QTest::newRow("player's move")
            << json(
                   "{'game_id':1,'opponent_id':9,'active_player':42,'opponent_player':9,"
                   "'active_round':3}")
            << "waitfor" << 42u << 3u;
        QTest::newRow("any other active player counts as the player's")
            << json(
                   "{'game_id':1,'opponent_id':9,'active_player':'77','opponent_player':'9',"
                   "'active_round':'1'}")
            << "waitfor" << 42u << 1u;
        QTest::newRow("ids as texts")
            << json("{'game_id':'1','opponent_id':'9','active_player':'9','opponent_player':'9'}")
            << "waiton" << 9u << 0u;
        QTest::newRow("no active player: finished, whatever the round")
            << json("{'game_id':1,'opponent_id':9,'opponent_player':9,'active_round':3}")
            << "finishedDuels" << 4294967295u << 6u;
        QTest::newRow("active player empty")
            << json("{'game_id':1,'opponent_id':9,'active_player':'','active_round':2}")
            << "finishedDuels" << 4294967295u << 6u;
        QTest::newRow("active player 0")
            << json("{'game_id':1,'opponent_id':9,'active_player':0,'active_round':2}")
            << "finishedDuels" << 4294967295u << 6u;
    }
    void anEntryGoesToTheListOfWhoseMoveItIs() {
        QFETCH(QByteArray, entry);
        QFETCH(QString, list);
        QFETCH(quint32, activePlayer);
        QFETCH(quint32, roundsLength);
        DuelFixture f;
        f.duels().addOverviewDuel(QJsonDocument::fromJson(entry).object());
        f.duels().refreshCollections();
        const auto* published = f.duels().property(list.toLatin1()).value<DuelCollection*>();
        QCOMPARE(published->count(), 1);
        const Duel* duel = published->get(0);
        QVERIFY(duel->isOverviewStub());
        QCOMPARE(duel->gameId(), QStringLiteral("1"));
        QCOMPARE(duel->activePlayer(), activePlayer);
        QCOMPARE(duel->roundsLength(), roundsLength);
        QCOMPARE(duel->opponent()->id(), 9u);
        QVERIFY(f.journal().table().hasGame("1"));
    }

    // A finished entry shows the result the service decided, whatever the points: whoever
    // gave up or let his time run out lost; an older service says nothing, and then the row
    // only says that the duel is over.
    void aFinishedEntryShowsTheServicesResult_data() {
        QTest::addColumn<QByteArray>("outcome");
        QTest::addColumn<QString>("text");
        QTest::newRow("I gave up") << json("'finish_reason':'surrender','winner_id':9")
                                   << QStringLiteral("Verloren · aufgegeben");
        QTest::newRow("bea gave up") << json("'finish_reason':'surrender','winner_id':42")
                                     << QStringLiteral("Gewonnen · aufgegeben");
        QTest::newRow("my time ran out") << json("'finish_reason':'timeout','winner_id':'9'")
                                         << QStringLiteral("Verloren · Zeit abgelaufen");
        QTest::newRow("bea's time ran out") << json("'finish_reason':'timeout','winner_id':42")
                                            << QStringLiteral("Gewonnen · Zeit abgelaufen");
        QTest::newRow("won by points")
            << json("'finish_reason':'points','winner_id':42") << QStringLiteral("Gewonnen");
        QTest::newRow("lost by points")
            << json("'finish_reason':'points','winner_id':9") << QStringLiteral("Verloren");
        QTest::newRow("a draw") << json("'finish_reason':'points','winner_id':0")
                                << QStringLiteral("Unentschieden");
        QTest::newRow("an older service")
            << json("'finish_reason_of_none':1") << QStringLiteral("Duell beendet");
        QTest::newRow("no winner")
            << json("'finish_reason':'points'") << QStringLiteral("Duell beendet");
        QTest::newRow("a winner who is neither")
            << json("'finish_reason':'points','winner_id':5") << QStringLiteral("Duell beendet");
        QTest::newRow("a reason the app does not know")
            << json("'finish_reason':'meteor','winner_id':9") << QStringLiteral("Duell beendet");
    }
    void aFinishedEntryShowsTheServicesResult() {
        QFETCH(QByteArray, outcome);
        QFETCH(QString, text);
        DuelFixture f;
        f.duels().addOverviewDuel(objectOf(
            "{'game_id':1,'username':'bea','opponent_id':9,'active_player':0,'opponent_player':9,"
            "'active_round':6," +
            outcome + "}"));
        f.duels().refreshCollections();
        QCOMPARE(f.duels().finishedDuels()->count(), 1);
        QCOMPARE(f.duels().finishedDuels()->get(0)->outcomeText(), text);
    }

    // The duel's rounds: its own where the list entry or the status names them, else the
    // settings', six while those are unknown; a finished entry's round is its last.
    void aDuelHasItsOwnRounds_data() {
        QTest::addColumn<quint32>("maxRounds");
        QTest::addColumn<QByteArray>("roundCount");
        QTest::addColumn<quint32>("rounds");
        QTest::newRow("3 by the settings") << 3u << QByteArray() << 3u;
        QTest::newRow("6 by the settings") << 6u << QByteArray() << 6u;
        QTest::newRow("8 by the settings") << 8u << QByteArray() << 8u;
        QTest::newRow("8 by the duel") << 6u << json(",'round_count':8") << 8u;
        QTest::newRow("3 by the duel") << 6u << json(",'round_count':'3'") << 3u;
        QTest::newRow("unknown") << 0u << QByteArray() << 6u;
        QTest::newRow("a wild count is left out") << 8u << json(",'round_count':100000") << 8u;
    }
    void aDuelHasItsOwnRounds() {
        QFETCH(quint32, maxRounds);
        QFETCH(QByteArray, roundCount);
        QFETCH(quint32, rounds);
        DuelFixture f;
        f.duels().setMaxRounds(maxRounds);
        f.duels().addOverviewDuel(objectOf(
            "{'game_id':1,'opponent_id':9,'active_player':9,'opponent_player':9,'active_round':2" +
            roundCount + "}"));
        f.duels().addOverviewDuel(objectOf(
            "{'game_id':2,'opponent_id':9,'active_player':0,'active_round':3" + roundCount + "}"));
        f.duels().refreshCollections();
        const Duel* running = f.duels().waiton()->get(0);
        QCOMPARE(running->roundCount(), rounds);
        QCOMPARE(running->roundsLength(), 2u);
        const Duel* over = f.duels().finishedDuels()->get(0);
        QCOMPARE(over->roundCount(), rounds);
        QCOMPARE(over->roundsLength(), rounds);  // the list shows it at its end

        // The status of a duel names its rounds too.
        f.duels().setActiveDuel(const_cast<Duel*>(running));
        QByteArray details =
            "{'game_id':'1','opponent_id':9,'active_player':42,'active_round':'1',"
            "'rounds':{'1':{'round_id':1,'status':42}}" +
            roundCount + "}";
        f.duels().addDuelDetails(objectOf(details));
        QCOMPARE(f.duels().activeDuel()->roundCount(), rounds);
    }

    void listsAreNoneUntilTheFirstLoadAndEmptiedByEachLoad() {
        DuelFixture f;
        QCOMPARE(f.duels().waitfor(), nullptr);
        f.duels().addOverviewDuel(object("{'game_id':1,'active_player':42}"));
        QSignalSpy waitfor(&f.duels(), &DuelManager::waitforChanged);
        f.duels().flush();
        QCOMPARE(waitfor.count(), 1);
        QCOMPARE(f.duels().waitfor()->count(), 0);
        QCOMPARE(f.duels().waiton()->count(), 0);
        QCOMPARE(f.duels().finishedDuels()->count(), 0);
    }

    void challengePlaceholders() {
        DuelFixture f;
        f.setAvatarNames({"4", "8"});
        f.platform->random.setValues({0.7});
        f.duels().addChallenge(object("{}"));
        f.duels().addChallenge(object("{'username':'carla','opponent_id':'5','avatar_id':2}"));
        f.duels().refreshCollections();
        const Duel* random = f.duels().waiton()->get(0);
        QVERIFY(random->isChallange());
        QVERIFY(!random->isOverviewStub());
        QCOMPARE(random->opponent()->name(), DuelManager::RANDOM_OPPONENT);
        QCOMPARE(random->opponent()->name(), QStringLiteral("Suche Zufallsgegner..."));
        QCOMPARE(random->opponent()->avatar(), QStringLiteral("8"));
        QCOMPARE(random->opponent()->id(), 0u);
        const Duel* named = f.duels().waiton()->get(1);
        QCOMPARE(named->opponent()->name(), QStringLiteral("carla"));
        QCOMPARE(named->opponent()->avatar(), QStringLiteral("2"));
        QCOMPARE(named->opponent()->id(), 5u);
        QVERIFY(f.journal().table().isEmpty());  // placeholders have no game to journal
    }

    void eachListStartsWithTheEarliestChangeAndUndatedEntriesLast() {
        DuelFixture f;
        DuelRequests::instance().loadActiveGames();
        QVERIFY(f.reply(
            "games/get/activegames",
            json("{'challenged':[{'username':'zoe'}],"
                 "'games':[{'game_id':'a','active_player':9,'opponent_player':9,'updated':'2024-05-"
                 "02T08:00:00Z'},"
                 "{'game_id':'b','active_player':9,'opponent_player':9,'updated':'gestern'},"
                 "{'game_id':'c','active_player':9,'opponent_player':9,'updated':1714464000000},"
                 "{'game_id':'d','active_player':42,'updated':'1714550400000'},"
                 "{'game_id':'e','active_player':42,'updated':'2024-04-30 09:00:00'}],"
                 "'finished':[{'game_id':'f','updated':'2024-05-03T00:00:00+02:00'},"
                 "{'game_id':'g','updated':'2024-05-02T23:00:00Z'}],'challenges':[]}")));
        QCOMPARE(gameIds(f.duels().waiton()), (QStringList{"c", "a", "challenge:zoe", "b"}));
        QCOMPARE(gameIds(f.duels().waitfor()), (QStringList{"e", "d"}));
        QCOMPARE(gameIds(f.duels().finishedDuels()), (QStringList{"f", "g"}));
    }

    void updatedIsAnIsoDateOrMillisecondsSince1970_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<qint64>("ms");     // -1: no time
        const qint64 may1 = 1714557600000;  // 2024-05-01T10:00:00Z
        QTest::newRow("ISO, UTC") << json("'2024-05-01T10:00:00Z'") << may1;
        QTest::newRow("ISO, offset") << json("'2024-05-01T12:00:00+02:00'") << may1;
        QTest::newRow("ISO, milliseconds") << json("'2024-05-01T10:00:00.250Z'") << may1 + 250;
        QTest::newRow("ISO, no offset: UTC") << json("'2024-05-01T10:00:00'") << may1;
        QTest::newRow("space for T") << json("'2024-05-01 10:00:00'") << may1;
        QTest::newRow("date only") << json("'2024-05-01'") << may1 - 36000000;
        QTest::newRow("milliseconds") << json("1714557600000") << may1;
        QTest::newRow("milliseconds as digits") << json("'1714557600000'") << may1;
        QTest::newRow("not a date") << json("'gestern'") << qint64{-1};
        QTest::newRow("empty") << json("''") << qint64{-1};
        QTest::newRow("null") << json("null") << qint64{-1};
        QTest::newRow("true") << json("true") << qint64{-1};
        QTest::newRow("far beyond any date") << json("1e300") << qint64{-1};
        QTest::newRow("month 13") << json("'2024-13-01T10:00:00Z'") << qint64{-1};
    }
    void updatedIsAnIsoDateOrMillisecondsSince1970() {
        QFETCH(QByteArray, value);
        QFETCH(qint64, ms);
        const QDateTime time =
            AnswerField(QJsonDocument::fromJson("[" + value + "]").array().at(0)).dateTime();
        if (ms < 0) {
            QVERIFY(!time.isValid());
        } else {
            QVERIFY(time.isValid());
            QCOMPARE(time.toMSecsSinceEpoch(), ms);
        }
    }

    // A load of the lists updates the duel it holds for a game, with its rounds and opponent;
    // the published lists are new and point to the same duel.
    void aReloadUpdatesTheDuelsInPlace() {
        DuelFixture f;
        const QByteArray lists = json(
            "{'challenged':[],'games':[{'game_id':'7','username':'bea','opponent_id':9,"
            "'active_player':42,'active_round':1}],'finished':[],'challenges':[]}");
        f.openDuel(lists, "7", QJsonDocument(status("{'1':{'round_id':1}}", "1")).toJson());
        Duel* opened = f.duels().activeDuel();
        const DuelCollection* published = f.duels().waitfor();
        DuelRound* round = opened->rounds().at(0);
        Player* bea = opened->opponent();
        f.later();
        QSignalSpy active(&f.duels(), &DuelManager::activeDuelChanged);
        DuelRequests::instance().loadActiveGames();
        QCOMPARE(f.duels().waitfor()->count(), 0);  // the lists empty at once, the duel stays
        QVERIFY(f.reply("games/get/activegames",
                        json("{'challenged':[],'games':[{'game_id':'7','username':'bea2',"
                             "'opponent_id':9,'active_player':9,'opponent_player':9,"
                             "'updated':'2024-05-02T10:00:00Z','active_round':2}],"
                             "'finished':[],'challenges':[]}")));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(f.duels().activeDuel(), opened);
        QCOMPARE(active.count(), 0);
        QVERIFY(f.duels().waiton() != published);
        QCOMPARE(f.duels().waiton()->duels(), QList<Duel*>{opened});
        QCOMPARE(opened->activePlayer(), 9u);
        QCOMPARE(opened->roundsLength(), 2u);
        QCOMPARE(opened->opponent(), bea);
        QCOMPARE(bea->name(), QStringLiteral("bea2"));
        QCOMPARE(opened->rounds(), QList<DuelRound*>{round});  // until the next details

        // The next status fills the same rounds; a new round is added behind them.
        DuelRequests::instance().getGameStatus("7");
        QVERIFY(f.reply("games/get/status",
                        QJsonDocument(status("{'1':{'round_id':1,'points':2,'answersPlayer':[1]},"
                                             "'2':{'round_id':2}}"))
                            .toJson()));
        QCOMPARE(f.duels().activeDuel(), opened);
        QCOMPARE(opened->rounds().size(), 2);
        QCOMPARE(opened->rounds().at(0), round);
        QCOMPARE(round->points(), 2);
        QCOMPARE(opened->activeRound(), opened->rounds().at(1));

        f.later();
        DuelRequests::instance().loadActiveGames();
        QVERIFY(f.reply("games/get/activegames",
                        json("{'challenged':[],'games':[],'finished':[],'challenges':[]}")));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(f.duels().activeDuel(), opened);  // no longer listed: stays active
    }

    // A duel that leaves the lists goes, unless it is the active one or a screen holds it;
    // a held one goes once the hold ends.
    void aDuelLeavesWhenNothingHoldsIt() {
        DuelFixture f;
        const auto load = [&f](const char* games) {
            f.later();
            DuelRequests::instance().loadActiveGames();
            QVERIFY(
                f.reply("games/get/activegames", json(QByteArray("{'challenged':[],'games':[") +
                                                      games + "],'finished':[],'challenges':[]}")));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        load(
            "{'game_id':'a','active_player':42},{'game_id':'b','active_player':42},"
            "{'game_id':'c','active_player':42}");
        const QPointer<Duel> a = f.duels().duelOf("a");
        const QPointer<Duel> b = f.duels().duelOf("b");
        const QPointer<Duel> c = f.duels().duelOf("c");
        QVERIFY(a && b && c);
        f.duels().setActiveDuel(a);
        auto hold = std::make_unique<DuelHold>(b);
        load("");
        QVERIFY(a);   // active
        QVERIFY(b);   // held
        QVERIFY(!c);  // nothing holds it
        QCOMPARE(f.duels().duelOf("c"), nullptr);
        load("{'game_id':'b','active_player':9,'opponent_player':9}");
        QCOMPARE(f.duels().waiton()->duels(), QList<Duel*>{b.data()});  // the held one again
        load("");
        hold.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!b);
        QVERIFY(a);
    }

    // Rounds that a status leaves out stay while a screen holds the duel: it may be playing
    // one of them.
    void aHeldDuelKeepsTheRoundsAStatusLeavesOut() {
        DuelFixture f;
        f.duels().addDuelDetails(status("{'1':{'round_id':1},'2':{'round_id':2}}"));
        Duel* duel = f.duels().activeDuel();
        const QPointer<DuelRound> second = duel->rounds().at(1);
        auto hold = std::make_unique<DuelHold>(duel);
        f.duels().addDuelDetails(status("{'1':{'round_id':1}}", "1"));
        QCOMPARE(duel->rounds().size(), 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(second);
        hold.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!second);
    }

    // A status of another game than the active duel's goes into that game's duel, which
    // becomes the active one; the other duel is left as it is (and stays while a screen holds
    // it).
    void aStatusOfAnotherGameFillsThatGamesDuel() {
        DuelFixture f;
        f.duels().addDuelDetails(status("{'1':{'round_id':1}}", "1"));
        Duel* seven = f.duels().activeDuel();
        DuelHold hold(seven);
        QJsonObject other = status("{'1':{'round_id':5},'2':{'round_id':6}}");
        other.insert("game_id", "8");
        f.duels().addDuelDetails(other);
        Duel* eight = f.duels().activeDuel();
        QVERIFY(eight != seven);
        QCOMPARE(eight->gameId(), QStringLiteral("8"));
        QCOMPARE(eight->rounds().size(), 2);
        QCOMPARE(seven->gameId(), QStringLiteral("7"));
        QCOMPARE(seven->rounds().size(), 1);
        QCOMPARE(f.duels().duelOf("7"), seven);
        f.duels().addDuelDetails(status("{'1':{'round_id':1}}", "1"));
        QCOMPARE(f.duels().activeDuel(), seven);
    }

    // The service marks computer players; an older one sends no mark: a person.
    void theOpponentIsAComputerPlayerWhenTheServiceSaysSo_data() {
        QTest::addColumn<QByteArray>("mark");
        QTest::addColumn<bool>("bot");
        QTest::newRow("absent") << QByteArray() << false;
        QTest::newRow("1") << QByteArray(",'bot':1") << true;
        QTest::newRow("'1'") << QByteArray(",'bot':'1'") << true;
        QTest::newRow("true") << QByteArray(",'bot':true") << true;
        QTest::newRow("0") << QByteArray(",'bot':0") << false;
        QTest::newRow("null") << QByteArray(",'bot':null") << false;
    }
    void theOpponentIsAComputerPlayerWhenTheServiceSaysSo() {
        QFETCH(QByteArray, mark);
        QFETCH(bool, bot);
        DuelFixture f;
        const QByteArray overview =
            "{'game_id':1,'opponent_id':9,'active_player':9,'opponent_player':9" + mark + "}";
        const QByteArray challenge = "{'username':'lena','opponent_id':'5'" + mark + "}";
        f.duels().addOverviewDuel(object(overview.constData()));
        f.duels().addChallenge(object(challenge.constData()));
        f.duels().refreshCollections();
        QCOMPARE(f.duels().waiton()->count(), 2);
        for (const Duel* duel : f.duels().waiton()->duels()) {
            QCOMPARE(duel->opponent()->isBot(), bot);
        }
        f.duels().setActiveDuel(new Duel(&f.duels()));
        const QByteArray details =
            "{'game_id':'7','opponent_username':'lena','opponent_id':9,"
            "'active_player':42,'active_round':1,'rounds':{}" +
            mark.replace("'bot'", "'opponent_bot'") + "}";
        f.duels().addDuelDetails(object(details.constData()));
        QCOMPARE(f.duels().activeDuel()->opponent()->isBot(), bot);
    }

    void detailsFillTheActiveDuelInPlace() {
        DuelFixture f;
        User::instance().setFriends({QVariantMap{{"player_id", "9"}}});
        auto* duel = new Duel(&f.duels());
        f.duels().setActiveDuel(duel);
        f.duels().addDuelDetails(status(
            "{'1':{'round_id':11,'categorie_id':'5','status':9,'points':3,'points_opponent':-1,"
            "'answersPlayer':[1,1,1],'answersOpponent':[]},"
            "'2':{'round_id':12,'categorie_id':6,'status':42,'points':2,'points_opponent':1,"
            "'answersPlayer':[1,'0',true],'answersOpponent':[0,1,0]},"
            "'3':{'round_id':'13','categorie_id':7,'status':9,'points':0,'points_opponent':3,"
            "'answersPlayer':[0,0,0],'answersOpponent':[1,1,1]},"
            "'4':{'round_id':14,'status':42,'points':-1,'points_opponent':-1}}"));
        QCOMPARE(f.duels().activeDuel(), duel);
        QCOMPARE(duel->gameId(), QStringLiteral("7"));
        QCOMPARE(duel->opponent()->name(), QStringLiteral("bea"));
        QCOMPARE(duel->opponent()->avatar(), QStringLiteral("3"));
        QVERIFY(duel->opponent()->isFriend());
        QCOMPARE(duel->activePlayer(), 42u);
        QCOMPARE(duel->updated().toMSecsSinceEpoch(), 1714557600000);
        QCOMPARE(duel->rounds().size(), 4);
        QCOMPARE(duel->playerPoints(), 5u);  // 3 + 2 + 0; -1 counts as 0
        QCOMPARE(duel->opponentPoints(), 4u);
        QCOMPARE(duel->activeRoundIndex(), 1u);
        QCOMPARE(duel->activeRound(), duel->rounds().at(1));
        const DuelRound* second = duel->rounds().at(1);
        QVERIFY(second->active());
        QVERIFY(!duel->rounds().at(0)->active());
        QCOMPARE(second->id(), 12u);
        QCOMPARE(second->category(), 6);
        QCOMPARE(second->activePlayerID(), 42u);
        QCOMPARE(second->givenAnswersPlayer(), (QList<bool>{true, false, true}));
        QCOMPARE(second->givenAnswersOpponent(), (QList<bool>{false, true, false}));
        QCOMPARE(duel->rounds().at(0)->category(), 5);
        QCOMPARE(duel->rounds().at(2)->id(), 13u);
        QCOMPARE(duel->rounds().at(3)->category(), -1);
        QVERIFY(duel->rounds().at(3)->givenAnswersPlayer().isEmpty());
        QVERIFY(f.journal().table().hasGame("7"));
    }

    // Maps of rounds the service should not send: holes keep their places, keys that are no
    // round numbers are left out, an active round beyond the rounds selects none.
    void oddRoundMaps_data() {
        QTest::addColumn<QByteArray>("rounds");
        QTest::addColumn<QByteArray>("activeRound");
        QTest::addColumn<QList<quint32>>("roundIds");
        QTest::addColumn<int>("activeIndex");  // -1: no active round
        QTest::newRow("a hole") << json("{'1':{'round_id':1},'3':{'round_id':3}}") << json("'3'")
                                << QList<quint32>{1, 0, 3} << 2;
        QTest::newRow("keys that are no round numbers")
            << json(
                   "{'1':{'round_id':1},'x':{'round_id':8},'0':{'round_id':9},'02':{'round_id':7},"
                   "'2':{'round_id':2}}")
            << json("2") << QList<quint32>{1, 2} << 1;
        QTest::newRow("a round number beyond any duel")
            << json("{'1':{'round_id':1},'100000':{'round_id':2}}") << json("1")
            << QList<quint32>{1} << 0;
        QTest::newRow("active round beyond the rounds")
            << json("{'1':{'round_id':1},'2':{'round_id':2}}") << json("'5'")
            << QList<quint32>{1, 2} << -1;
        QTest::newRow("active round 0")
            << json("{'1':{'round_id':1}}") << json("0") << QList<quint32>{1} << -1;
        QTest::newRow("rounds as a list")
            << json("[{'round_id':1},{'round_id':2}]") << json("2") << QList<quint32>{1, 2} << 1;
        QTest::newRow("a round that is no object")
            << json("{'1':{'round_id':1},'2':5}") << json("1") << QList<quint32>{1, 0} << 0;
    }
    void oddRoundMaps() {
        QFETCH(QByteArray, rounds);
        QFETCH(QByteArray, activeRound);
        QFETCH(QList<quint32>, roundIds);
        QFETCH(int, activeIndex);
        DuelFixture f;
        f.duels().addDuelDetails(status(rounds.constData(), activeRound.constData()));
        const Duel* duel = f.duels().activeDuel();
        QList<quint32> ids;
        for (const DuelRound* round : duel->rounds()) {
            ids.append(round->id());
        }
        QCOMPARE(ids, roundIds);
        if (activeIndex < 0) {
            QCOMPARE(duel->activeRound(), nullptr);
        } else {
            QCOMPARE(duel->activeRound(), duel->rounds().at(activeIndex));
            QVERIFY(duel->activeRound()->active());
        }
    }

    void withoutActiveRoundOrRoundsOnlyThePlayersAndTheTimeChange_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("no active round") << json(
            "{'game_id':'7','opponent_username':'cem','opponent_id':3,'active_player':0,"
            "'updated':1714557600000,'rounds':{'1':{'round_id':5}}}");
        QTest::newRow("no rounds") << json(
            "{'game_id':'7','opponent_username':'cem','opponent_id':3,'active_player':0,"
            "'updated':1714557600000,'active_round':'1'}");
        QTest::newRow("active round no number") << json(
            "{'game_id':'7','opponent_username':'cem','opponent_id':3,'active_player':0,"
            "'updated':1714557600000,'active_round':'eins','rounds':{'1':{'round_id':5}}}");
    }
    void withoutActiveRoundOrRoundsOnlyThePlayersAndTheTimeChange() {
        QFETCH(QByteArray, answer);
        DuelFixture f;
        f.duels().addDuelDetails(
            status("{'1':{'round_id':1,'points':2,'answersPlayer':[1]}}", "1"));
        Duel* duel = f.duels().activeDuel();
        const DuelRound* round = duel->rounds().at(0);
        f.duels().addDuelDetails(QJsonDocument::fromJson(answer).object());
        QCOMPARE(f.duels().activeDuel(), duel);
        QCOMPARE(duel->opponent()->name(), QStringLiteral("cem"));
        QCOMPARE(duel->activePlayer(), 0u);
        QCOMPARE(duel->rounds(), QList<DuelRound*>{const_cast<DuelRound*>(round)});
        QCOMPARE(duel->playerPoints(), 2u);
    }

    void surrenderOnlyWhenConfirmed() {
        DuelFixture f;
        f.duels().addDuelDetails(status("{}"));
        f.duels().surrenderActiveDuel(false);
        QVERIFY(f.paths().isEmpty());
        QCOMPARE(f.http().pageViews(PiwikConstants::DUEL_SURRENDER), 0);
        f.duels().surrenderActiveDuel(true);
        QCOMPARE(f.paths(), QStringList{"games/do/cancel"});
        QCOMPARE(f.http().last().field("game_id"), QStringLiteral("7"));
        QCOMPARE(f.http().pageViews(PiwikConstants::DUEL_SURRENDER), 1);
    }

    void challengesAreAskedOneAtATime() {
        DuelFixture f;
        auto& challenges = ChallengeManager::instance();
        QVERIFY(challenges.empty());
        challenges.addChallenge(object("{'game_id':1,'username':'dana','opponend_id':5}"));
        challenges.addChallenge(object("{'game_id':2,'username':'dana','opponend_id':'5'}"));
        challenges.addChallenge(object("{'game_id':3,'username':'emil'}"));
        challenges.addChallenge(object("{'game_id':4,'username':'finn'}"));  // no id either
        QCOMPARE(challenges.queue().size(), 2);
        f.dialogs().showAlert(DialogManager::DIALOG_ALERT, "older", "", {"OK"});
        challenges.checkChallenges();
        QCOMPARE(f.dialogs().open().size(), 1);  // the older dialog was closed first
        const auto* question = f.dialogs().topAlert();
        QCOMPARE(question->title, QStringLiteral("Neue Herausforderung"));
        QCOMPARE(question->message,
                 QStringLiteral("Du wurdest von dana herausgefordert. Willst du die "
                                "Herausforderung annehmen?"));
        f.dialogs().dismissAll();  // closed without an answer: asked again next time
        QCOMPARE(challenges.queue().size(), 2);
        challenges.checkChallenges();
        QVERIFY(f.dialogs().press("Ja"));
        QCOMPARE(f.paths(), QStringList{"games/do/answergame"});
        QCOMPARE(f.http().last().field("game_id"), QStringLiteral("1"));
        QCOMPARE(f.http().last().field("accept"), QStringLiteral("true"));
        QVERIFY(f.reply("games/do/answergame", "{}"));  // another waits: asked next
        QVERIFY(f.dialogs().topAlert()->message.contains("emil"));
        QVERIFY(f.dialogs().press("Nein"));
        QCOMPARE(f.http().last().field("game_id"), QStringLiteral("3"));
        QCOMPARE(f.http().last().field("accept"), QStringLiteral("false"));
        QVERIFY(challenges.empty());
        QVERIFY(f.reply("games/do/answergame", "{}"));  // none left: the lists reloaded
        QCOMPARE(f.paths().last(), QStringLiteral("games/get/activegames"));
    }

    void aDuplicateChallengeIsAskedOnceTheFirstWasAnswered() {
        DuelFixture f;
        const QByteArray lists = json(
            "{'challenged':[],'games':[],'finished':[],'challenges':[{'game_id':1,"
            "'username':'dana','opponend_id':5},{'game_id':2,'username':'dana','opponend_id':5}]}");
        DuelRequests::instance().loadActiveGames();
        QVERIFY(f.reply("games/get/activegames", lists));
        QCOMPARE(ChallengeManager::instance().queue().size(), 1);
        QVERIFY(f.dialogs().press("Ja"));
        f.later();
        QVERIFY(f.reply("games/do/answergame", "{}"));
        QVERIFY(f.reply("games/get/activegames",
                        json("{'challenged':[],'games':[],'finished':[],'challenges':[{'game_id':2,"
                             "'username':'dana','opponend_id':5}]}")));
        QCOMPARE(ChallengeManager::instance().queue().size(), 1);
        QVERIFY(f.dialogs().press("Ja"));
        QCOMPARE(f.http().last().field("game_id"), QStringLiteral("2"));
    }

    void categoriesAreMadeOncePerId() {
        DuelFixture f;
        auto& categories = CategoryManager::instance();
        Category* first = categories.add(
            object("{'categorie_id':12,'name':'Sport','photo_id':0,'categorie_photo_id':8,"
                   "'sponsorname':'Acme','sponsorphoto_id':'3'}"));
        QCOMPARE(categories.add(object("{'categorie_id':'12','name':'Kunst'}")), first);
        QCOMPARE(first->name(), QStringLiteral("Sport"));
        QCOMPARE(categories.get(12), first);
        categories.checkCategory("12", "Musik", 9, "Other", 4);
        QCOMPARE(first->name(), QStringLiteral("Sport"));
        QCOMPARE(categories.get(13), nullptr);
        categories.checkCategory("13", "Musik", 9, "Acme", 3);
        Category* music = categories.get(13);
        QVERIFY(music != nullptr);
        QCOMPARE(music->name(), QStringLiteral("Musik"));
        QCOMPARE(music->sponsor(), first->sponsor());  // one sponsor per sponsor photo id
        QCOMPARE(first->sponsor(), SponsorManager::instance().find("3"));
        QCOMPARE(first->sponsor()->name(), QStringLiteral("Acme"));
    }

    void aCategorysPhotoComesFromTheCache_data() {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("photo");  // empty: none
        QTest::newRow("photo id") << json("{'categorie_id':1,'photo_id':8}") << "8";
        QTest::newRow("photo id 0")
            << json("{'categorie_id':1,'photo_id':0,'categorie_photo_id':9}") << "9";
        QTest::newRow("no photo id") << json("{'categorie_id':1,'categorie_photo_id':'9'}") << "9";
        QTest::newRow("none") << json("{'categorie_id':1}") << "";
    }
    void aCategorysPhotoComesFromTheCache() {
        QFETCH(QByteArray, entry);
        QFETCH(QString, photo);
        DuelFixture f;
        auto& cache = CategoryProvider::instance();
        cache.init();
        for (const char* name : {"8", "9"}) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            QImage(2, 2, QImage::Format_RGB32).save(&buffer, "PNG");
            f.platform->files.write(QDir(cache.folder()).filePath(QString(name) + ".png"), png);
        }
        cache.loadFiles();
        do {  // the pictures are decoded on worker threads
            ImageProvider::decoderPool().waitForDone();
            QCoreApplication::sendPostedEvents();
        } while (ImageProvider::decoderPool().activeThreadCount() > 0);
        QVERIFY(!cache.categoryById("8").isNull());
        const Category* category =
            CategoryManager::instance().add(QJsonDocument::fromJson(entry).object());
        if (photo.isEmpty()) {
            QVERIFY(category->image().isNull());
        } else {
            QCOMPARE(category->image().cacheKey(), cache.categoryById(photo).cacheKey());
        }
        QCOMPARE(category->sponsor(), nullptr);
    }
};

QTEST_GUILESS_MAIN(DuelManagerTest)
#include "tst_duelmanager.moc"
