// The road of one round on the test doubles: the round's questions, the journal, the sent
// answers and the way back to the game summary; the app killed in the middle of a round;
// the duel endpoints' requests and answers.
#include "DuelFixture.h"
#include "JournalCorpus.h"
#include "core/DialogManager.h"
#include "core/ZanfolinoTransitionFactory.h"
#include "duel/CategoryManager.h"
#include "duel/CategorySelectionView.h"
#include "duel/DuelRequests.h"
#include "duel/DuelRoad.h"
#include "duel/GameSummaryView.h"
#include "duel/GamesTableCodec.h"
#include "net/NetworkManager.h"
#include "platform/LocalFileStore.h"
#include "shell/AppStartup.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

using namespace zanfolino;
using namespace zanfolino::test;

namespace {
const QString kGame = QStringLiteral("g1");
constexpr quint32 kRound = 12;

QByteArray lists(const char* activePlayer = "42") {
    return json(QByteArray("{'challenged':[],'games':[{'game_id':'g1','username':'bea',"
                           "'opponent_id':9,'avatar_id':'3','active_player':") +
                activePlayer +
                ",'opponent_player':9,'updated':'2024-05-01T10:00:00Z','active_round':2}],"
                "'finished':[],'challenges':[]}");
}

// Game g1 against player 9: round 1 played by both, round 2 the player's, with the category
// given (-1: none chosen yet).
QByteArray status(int category = 21, const char* activeRound = "'2'") {
    return json(QByteArray("{'game_id':'g1','opponent_username':'bea','opponent_id':9,"
                           "'opponent_avatar_id':'3','active_player':42,'updated':1714557600000,"
                           "'active_round':") +
                activeRound +
                QByteArray(",'rounds':{'1':{'round_id':11,'categorie_id':5,"
                           "'status':9,'points':2,'points_opponent':1,'answersPlayer':[1,1,0],"
                           "'answersOpponent':[1,0,0]},'2':{'round_id':12,'categorie_id':") +
                QByteArray::number(category) +
                QByteArray(",'status':42,'points':-1,'points_opponent':-1}}}"));
}

QJsonObject question(int n, const QJsonValue& correct) {
    QJsonObject entry{{"id", QString("q%1").arg(n)},
                      {"question_text", QString("Frage %1").arg(n)},
                      {"answer_text", QString("Weil %1").arg(n)},
                      {"answers", QJsonArray{QString("a%1").arg(n), QString("b%1").arg(n),
                                             QString("c%1").arg(n), QString("d%1").arg(n)}},
                      {"correct_answer", correct}};
    if (n == 1) {
        entry.insert("opponent_answer", 2);
    }
    return entry;
}

QJsonObject roundAnswer(QJsonArray questions = {question(1, "3"), question(2, 1), question(3, 4)}) {
    return {{"round_id", 12},          {"categorie_id", "21"},  {"categorie_name", "Sport"},
            {"categorie_photo_id", 8}, {"sponsorname", "Acme"}, {"sponsorphoto_id", 3},
            {"questions", questions}};
}

QByteArray bytes(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QList<qint32> sentAnswers(const FakeHttpClient::Sent& sent) {
    QList<qint32> answers;
    for (int i = 1; sent.fields().hasQueryItem(QString("question%1_answer").arg(i)); ++i) {
        answers.append(sent.field(QString("question%1_answer").arg(i)).toInt());
    }
    return answers;
}

// What the question screen does with an answer: into the round and into the journal.
void answer(DuelRound* round, qint32 number) {
    QList<qint32> answers = round->answers();
    answers.append(number);
    round->setAnswers(answers);
    CheatBuster::instance().addAnswer(DuelManager::instance().activeGameId(), round->id(), number);
    if (round->currentQuestionIndex() + 1 < static_cast<quint32>(round->questions().size())) {
        round->setCurrentQuestionIndex(round->currentQuestionIndex() + 1);
    }
}

// The duel fixture with the real game summary and category selection.
struct RoadFixture : DuelFixture {
    explicit RoadFixture(FileStore* files = nullptr)
        : DuelFixture(files, [](ViewNavigator& navigator) {
              navigator.registerView<GameSummaryView>();
              navigator.registerView<CategorySelectionView>();
          }) {}
};
}  // namespace

class DuelRoadTest : public QObject {
    Q_OBJECT
private slots:
    void theRoadOfOneRound() {
        RoadFixture f;
        f.platform->random.setValues({0.0});  // each shuffle rotates: numbers 2, 3, 4, 1 shown
        f.openDuel(lists(), kGame, status(-1));
        QCOMPARE(f.navigator().names(), (QStringList{"StartView", "GameSummaryView"}));
        QCOMPARE(f.audio.played, QStringList{GAME_SOUND});
        Duel* duel = f.duels().activeDuel();
        QCOMPARE(duel->activeRound()->category(), -1);

        // The round has no category: the player picks one of the random categories.
        DuelRequests::instance().getRandomCategories();
        QVERIFY(f.reply(
            "categories/get/random",
            json("[{'categorie_id':21,'name':'Sport','photo_id':8,'sponsorname':'Acme',"
                 "'sponsorphoto_id':3},{'categorie_id':22,'name':'Kunst'},"
                 "{'categorie_id':23,'name':'Musik'},{'categorie_id':24,'name':'Natur'}]")));
        QCOMPARE(f.navigator().activeViewName(), QStringLiteral("CategorySelectionView"));
        const QVariantList offered =
            f.navigator().activeView()->arguments<CategorySelectionView::Arguments>().categories;
        QCOMPARE(offered.size(), 4);
        QCOMPARE(offered.at(0).value<QObject*>(), CategoryManager::instance().get(21));
        DuelRequests::instance().startRound(f.duels().activeGameId(), "21");
        const auto* start = f.inFlight();
        QCOMPARE(start->request.method, QByteArray("POST"));
        QCOMPARE(start->field("game_id"), kGame);
        QCOMPARE(start->field("categorie_id"), QStringLiteral("21"));
        QVERIFY(start->fields().hasQueryItem("hash"));

        // The questions arrive: the question screen opens at the first one.
        QVERIFY(f.reply("rounds/do/startround", bytes(roundAnswer())));
        QCOMPARE(f.navigator().names(), (QStringList{"StartView", "GameSummaryView",
                                                     "CategorySelectionView", "QuestionView"}));
        QCOMPARE(f.audio.played, (QStringList{GAME_SOUND, GAME_SOUND, GAME_SOUND}));
        DuelRound* round = duel->activeRound();
        QCOMPARE(round->id(), kRound);
        QCOMPARE(round->category(), 21);
        QCOMPARE(round->currentQuestionIndex(), 0u);
        QCOMPARE(round->questions().size(), 3);
        const Question* first = round->currentQuestion();
        QCOMPARE(first->text(), QStringLiteral("Frage 1"));
        QCOMPARE(first->explain(), QStringLiteral("Weil 1"));
        QCOMPARE(first->opponentAnswer(), 2);
        QList<qint32> shown;
        for (const AnswerEntry& entry : first->answers()) {
            shown.append(entry.id);
        }
        QCOMPARE(shown, (QList<qint32>{2, 3, 4, 1}));
        QCOMPARE(first->answers().at(1).text, QStringLiteral("c1"));
        QCOMPARE(first->correctAnswer(), 3u);
        QCOMPARE(first->answerText(), QStringLiteral("c1"));
        QCOMPARE(round->questions().at(2)->opponentAnswer(), -1);

        // Each answer is journaled as it is given; the clock ran out on the second.
        const QString file = f.journal().filePath();
        for (const qint32 number : {3, -1, 4}) {
            answer(round, number);
            f.later(5000);
        }
        const QByteArray journal = *f.platform->files.read(file);
        keepForCorpus(journal);
        QCOMPARE(GamesTableCodec::decode(journal)->table.round(kGame, kRound),
                 (QList<qint32>{3, -1, 4}));

        DuelRequests::instance().sendAnswers(kGame, round->id(), round->answers());
        const auto* sent = f.inFlight();
        QCOMPARE(sent->path(), QStringLiteral("/apiv2/rounds/do/answerround"));
        QCOMPARE(sent->field("round_id"), QStringLiteral("12"));
        QCOMPARE(sentAnswers(*sent), (QList<qint32>{3, -1, 4}));
        QVERIFY(sent->fields().hasQueryItem("hash"));

        // Won: the win sound, the lists, the duel's status, and back to the summary.
        f.audio.played.clear();
        QVERIFY(f.reply("rounds/do/answerround", json("{'won':1}")));
        QCOMPARE(f.audio.played, QStringList{WON_SOUND});
        QVERIFY(DuelRoad::instance().refreshAfterRound());
        QVERIFY(f.reply("games/get/activegames", lists("9")));
        QCOMPARE(f.duels().waiton()->count(), 1);
        QVERIFY(f.reply("games/get/status", status()));
        QVERIFY(!DuelRoad::instance().refreshAfterRound());
        QCOMPARE(f.navigator().names(), (QStringList{"StartView", "GameSummaryView"}));
        QCOMPARE(f.navigator().lastTransition(), ZanfolinoTransitionFactory::POP);
        QCOMPARE(f.audio.played, QStringList{WON_SOUND});  // no game sound on the way back
        QCOMPARE(f.duels().activeDuel()->gameId(), kGame);
        QCOMPARE(f.duels().activeDuel()->rounds().size(), 2);
        QVERIFY(f.inFlight() == nullptr);
    }

    // The app is killed in the middle of a round and started again; the round opens again at
    // its first unanswered question, or is sent at once when all three were answered.
    void aKilledRoundResumesFromTheJournal_data() {
        QTest::addColumn<QList<qint32>>("journaled");
        QTest::newRow("killed before the first answer") << QList<qint32>{};
        QTest::newRow("killed after question 1 was answered with 3") << QList<qint32>{3};
        QTest::newRow("killed with question 3 on screen, 2 timed out") << QList<qint32>{3, -1};
        QTest::newRow("killed after the third answer, before sending") << QList<qint32>{3, -1, 2};
    }
    void aKilledRoundResumesFromTheJournal() {
        QFETCH(QList<qint32>, journaled);
        QTemporaryDir dir;
        LocalFileStore disk(dir.path());
        RoadFixture f(&disk);
        f.openDuel(lists(), kGame, status());
        DuelRequests::instance().getRoundStatus(kGame, kRound);
        QCOMPARE(f.inFlight()->field("round_id"), QStringLiteral("12"));
        QVERIFY(f.reply("rounds/get/status", bytes(roundAnswer())));
        QCOMPARE(f.navigator().activeViewName(), QStringLiteral("QuestionView"));
        for (const qint32 number : journaled) {
            answer(f.duels().activeDuel()->activeRound(), number);
        }

        f.restart();
        f.openDuel(lists(), kGame, status());
        f.audio.played.clear();
        DuelRequests::instance().getRoundStatus(kGame, kRound);
        QVERIFY(f.reply("rounds/get/status", bytes(roundAnswer())));
        DuelRound* round = f.duels().activeDuel()->activeRound();
        QCOMPARE(round->answers(), journaled);
        QCOMPARE(f.audio.played, QStringList{GAME_SOUND});
        QList<qint32> expected = journaled;
        if (journaled.size() < 3) {
            QCOMPARE(f.navigator().activeViewName(), QStringLiteral("QuestionView"));
            QCOMPARE(round->currentQuestionIndex(), static_cast<quint32>(journaled.size()));
            QCOMPARE(round->currentQuestion(), round->questions().at(journaled.size()));
            QVERIFY(f.inFlight() == nullptr);
            while (expected.size() < 3) {
                answer(round, 1);
                expected.append(1);
            }
            DuelRequests::instance().sendAnswers(kGame, round->id(), round->answers());
        } else {
            QCOMPARE(f.navigator().names(), (QStringList{"StartView", "GameSummaryView"}));
        }
        const auto* sent = f.inFlight();
        QCOMPARE(sent->path(), QStringLiteral("/apiv2/rounds/do/answerround"));
        QCOMPARE(sentAnswers(*sent), expected);
        f.later();
        QVERIFY(f.reply("rounds/do/answerround", json("{'won':2}")));
        QVERIFY(f.reply("games/get/activegames", lists("9")));
        QVERIFY(f.reply("games/get/status", status()));
        QCOMPARE(f.navigator().names(), (QStringList{"StartView", "GameSummaryView"}));
    }

    void aRoundFetchedTwiceGetsACopyOfTheJournal() {
        RoadFixture f;
        f.openDuel(lists(), kGame, status());
        DuelRequests::instance().getRoundStatus(kGame, kRound);
        QVERIFY(f.reply("rounds/get/status", bytes(roundAnswer())));
        answer(f.duels().activeDuel()->activeRound(), 2);
        DuelRequests::instance().getRoundStatus(kGame, kRound);
        QVERIFY(f.reply("rounds/get/status", bytes(roundAnswer())));
        DuelRound* round = f.duels().activeDuel()->activeRound();
        QCOMPARE(round->answers(), QList<qint32>{2});
        QCOMPARE(round->currentQuestionIndex(), 1u);
        round->setAnswers({2, 4});
        QCOMPARE(f.journal().round(kGame, kRound), QList<qint32>{2});
    }

    // Round answers the service should not send.
    void oddRoundAnswers_data() {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<int>("questions");  // 0: nothing to play
        QTest::addColumn<QStringList>("shownTexts");
        QTest::addColumn<quint32>("correct");
        QTest::addColumn<QString>("answerText");
        QTest::newRow("the correct answer as text")
            << roundAnswer() << 3 << QStringList{"b1", "c1", "d1", "a1"} << 3u << "c1";
        QTest::newRow("four questions: three are played")
            << roundAnswer({question(1, 2), question(2, 1), question(3, 4), question(4, 1)}) << 3
            << QStringList{"b1", "c1", "d1", "a1"} << 2u << "b1";
        QTest::newRow("two questions: ends as a time-out")
            << roundAnswer({question(1, 2), question(2, 1)}) << 0 << QStringList{} << 0u << "";
        QTest::newRow("no questions: ends as a time-out")
            << roundAnswer(QJsonArray{}) << 0 << QStringList{} << 0u << "";
        QJsonObject six = question(1, 5);
        six.insert("answers", QJsonArray{"a", "b", "c", "d", "e", "f"});
        QTest::newRow("six answers: four are shown, the fifth cannot be correct")
            << roundAnswer({six, question(2, 1), question(3, 1)}) << 3
            << QStringList{"b", "c", "d", "a"} << 5u << "";
        QTest::newRow("correct answer 0")
            << roundAnswer({question(1, 0), question(2, 1), question(3, 1)}) << 3
            << QStringList{"b1", "c1", "d1", "a1"} << 0u << "";
        QTest::newRow("correct answer no number")
            << roundAnswer({question(1, "drei"), question(2, 1), question(3, 1)}) << 3
            << QStringList{"b1", "c1", "d1", "a1"} << 666u << "";
        QTest::newRow("correct answer -1")
            << roundAnswer({question(1, -1), question(2, 1), question(3, 1)}) << 3
            << QStringList{"b1", "c1", "d1", "a1"} << 4294967295u << "";
    }
    void oddRoundAnswers() {
        QFETCH(QJsonObject, answer);
        QFETCH(int, questions);
        QFETCH(QStringList, shownTexts);
        QFETCH(quint32, correct);
        QFETCH(QString, answerText);
        RoadFixture f;
        f.openDuel(lists(), kGame, status());
        DuelRequests::instance().getRoundStatus(kGame, kRound);
        QVERIFY(f.reply("rounds/get/status", bytes(answer)));
        DuelRound* round = f.duels().activeDuel()->activeRound();
        if (questions == 0) {
            QCOMPARE(f.navigator().names(), QStringList{"StartView"});
            QCOMPARE(f.dialogs().topAlert()->title, QStringLiteral("Fehler"));
            QVERIFY(!f.connector().busy());
            QVERIFY(f.inFlight() == nullptr);
            return;
        }
        QCOMPARE(f.navigator().activeViewName(), QStringLiteral("QuestionView"));
        QCOMPARE(round->questions().size(), questions);
        const Question* first = round->questions().at(0);
        QStringList texts;
        for (const AnswerEntry& entry : first->answers()) {
            texts.append(entry.text);
        }
        QCOMPARE(texts, shownTexts);
        QCOMPARE(first->correctAnswer(), correct);
        QCOMPARE(first->answerText(), answerText);
    }

    void aJournalWithMoreThanThreeAnswersSendsTheFirstThree() {
        RoadFixture f;
        for (const qint32 number : {1, 2, 3, 4}) {
            f.journal().addAnswer(kGame, kRound, number);
        }
        f.openDuel(lists(), kGame, status());
        DuelRequests::instance().getRoundStatus(kGame, kRound);
        QVERIFY(f.reply("rounds/get/status", bytes(roundAnswer())));
        QCOMPARE(sentAnswers(*f.inFlight()), (QList<qint32>{1, 2, 3}));
    }

    // No round to fill: the alert of a time-out and the start screen, not a screen that waits
    // for nothing.
    void aRoundAnswerWithoutARoundToFillEndsAsATimeOut() {
        RoadFixture f;
        f.openDuel(lists(), kGame, status(21, "'7'"));
        QCOMPARE(f.duels().activeDuel()->activeRound(), nullptr);
        DuelRequests::instance().getRoundStatus(kGame, kRound);
        QVERIFY(f.reply("rounds/get/status", bytes(roundAnswer())));
        QCOMPARE(f.navigator().names(), QStringList{"StartView"});
        QCOMPARE(f.dialogs().topAlert()->title, QStringLiteral("Fehler"));
        QCOMPARE(f.dialogs().topAlert()->message,
                 QStringLiteral("Ups, da ist etwas schief gelaufen. Bitte versuche es später "
                                "noch einmal."));
        QVERIFY(!f.connector().busy());
        QVERIFY(f.journal().round(kGame, kRound).isEmpty());
    }

    void theWinOrLossSoundPlaysButAfterTheLastRound_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<quint32>("roundIndex");
        QTest::addColumn<quint32>("maxRounds");
        // The duel's own rounds; 0: it does not know them.
        QTest::addColumn<quint32>("duelRounds");
        QTest::addColumn<QStringList>("sounds");
        QTest::newRow("won round 1 of 6")
            << json("{'won':1}") << 0u << 6u << 0u << QStringList{WON_SOUND};
        QTest::newRow("lost round 5 of 6")
            << json("{'won':'2'}") << 4u << 6u << 0u << QStringList{LOST_SOUND};
        QTest::newRow("won round 6 of 6") << json("{'won':1}") << 5u << 6u << 0u << QStringList{};
        QTest::newRow("neither") << json("{'won':0}") << 0u << 6u << 0u << QStringList{};
        QTest::newRow("no won") << json("{}") << 0u << 6u << 0u << QStringList{};
        QTest::newRow("no rounds per duel known")
            << json("{'won':1}") << 0u << 0u << 0u << QStringList{};
        QTest::newRow("won round 6 of the duel's 8")
            << json("{'won':1}") << 5u << 6u << 8u << QStringList{WON_SOUND};
        QTest::newRow("won round 3 of the duel's 3")
            << json("{'won':1}") << 2u << 6u << 3u << QStringList{};
    }
    void theWinOrLossSoundPlaysButAfterTheLastRound() {
        QFETCH(QByteArray, answer);
        QFETCH(quint32, roundIndex);
        QFETCH(quint32, maxRounds);
        QFETCH(quint32, duelRounds);
        QFETCH(QStringList, sounds);
        RoadFixture f;
        f.duels().setMaxRounds(maxRounds);
        auto* duel = new Duel(&f.duels());
        duel->setRoundCount(duelRounds);
        duel->setGameId(kGame);
        duel->setActiveRoundIndex(roundIndex);
        f.duels().setActiveDuel(duel);
        DuelRequests::instance().sendAnswers(kGame, kRound, {1, 2, 3});
        QVERIFY(f.reply("rounds/do/answerround", answer));
        QCOMPARE(f.audio.played, sounds);
        QCOMPARE(f.inFlight()->path(), QStringLiteral("/apiv2/games/get/activegames"));
    }

    void withinTheListsGuardTheSummaryFollowsTheNextLists() {
        RoadFixture f;
        f.openDuel(lists(), kGame, status());
        DuelRequests::instance().sendAnswers(kGame, kRound, {1, 2, 3});
        QVERIFY(f.reply("rounds/do/answerround", json("{'won':1}")));  // within 1500 ms
        QVERIFY(f.inFlight() == nullptr);
        QVERIFY(DuelRoad::instance().refreshAfterRound());
        f.later();
        DuelRequests::instance().loadActiveGames();
        QVERIFY(f.reply("games/get/activegames", lists()));
        QVERIFY(f.reply("games/get/status", status()));
        QCOMPARE(f.navigator().names(), (QStringList{"StartView", "GameSummaryView"}));
    }

    void answersSentOfflineWaitAndTheSummaryShows() {
        RoadFixture f;
        f.openDuel(lists(), kGame, status());
        f.navigator().pushView("QuestionView");
        f.connector().setIsOnline(false);
        DuelRequests::instance().sendAnswers(kGame, kRound, {4, 4, 4});
        QCOMPARE(f.navigator().names(), (QStringList{"StartView", "GameSummaryView"}));
        QCOMPARE(f.navigator().lastTransition(), ZanfolinoTransitionFactory::POP);
        QVERIFY(f.dialogs().isOpen(DialogManager::DIALOG_ALERT_CONNECTION));
        QCOMPARE(f.connector().queue().length(), 1);
        f.dialogs().press("OK");
        f.connector().setIsOnline(true);
        QCOMPARE(sentAnswers(*f.inFlight()), (QList<qint32>{4, 4, 4}));
    }

    void aNewerSendOfTheSameRoundReplacesTheWaitingOne() {
        RoadFixture f;
        DuelRequests::instance().getGameStatus("other");  // in flight: the answers wait behind it
        DuelRequests::instance().sendAnswers(kGame, 11, {1, 1, 1});
        DuelRequests::instance().sendAnswers("g2", 12, {2, 2, 2});
        DuelRequests::instance().sendAnswers(kGame, 13, {3, 3, 3});
        DuelRequests::instance().sendAnswers(kGame, 12, {4, 4, 4});
        QStringList waiting;
        for (const SendRequest& request : f.connector().queue().requests()) {
            waiting.append(request.data.value("game_id").toString() + "/" +
                           request.data.value("round_id").toString());
        }
        QCOMPARE(waiting, (QStringList{"g2/12", "g1/13", "g1/12"}));
    }

    void aStatusShowsTheSummaryOrRefreshesTheOneShown() {
        RoadFixture f;
        f.openDuel(lists(), kGame, status());
        QCOMPARE(f.navigator().names(), (QStringList{"StartView", "GameSummaryView"}));
        QPointer<View> shown = f.navigator().activeView();
        QVERIFY(qobject_cast<GameSummaryView*>(shown));
        QCOMPARE(qobject_cast<GameSummaryView*>(shown)->overview(0)->playerStatus()->pdisplay(),
                 QStringLiteral("2"));
        QByteArray later = status();
        later.replace("\"points\":2,", "\"points\":3,");
        DuelRequests::instance().getGameStatus(kGame);
        QVERIFY(f.reply("games/get/status", later));
        QCOMPARE(f.navigator().names(), (QStringList{"StartView", "GameSummaryView"}));
        QCOMPARE(f.navigator().activeView(), shown.data());  // refreshed, not pushed again
        QCOMPARE(qobject_cast<GameSummaryView*>(shown)->overview(0)->playerStatus()->pdisplay(),
                 QStringLiteral("3"));
        QCOMPARE(f.audio.played, (QStringList{GAME_SOUND, GAME_SOUND}));
    }

    void aSurrenderedOrDismissedDuelLeavesTheJournal_data() {
        QTest::addColumn<bool>("surrender");
        QTest::newRow("surrendered") << true;
        QTest::newRow("dismissed") << false;
    }
    void aSurrenderedOrDismissedDuelLeavesTheJournal() {
        QFETCH(bool, surrender);
        RoadFixture f;
        f.openDuel(lists(), kGame, status());
        f.journal().addAnswer(kGame, kRound, 2);
        f.navigator().pushView("QuestionView");
        f.audio.played.clear();
        f.later();
        if (surrender) {
            f.duels().surrenderActiveDuel(true);
        } else {
            DuelRequests::instance().dismissGame(kGame);
        }
        QCOMPARE(f.inFlight()->field("game_id"), kGame);
        QVERIFY(f.reply(surrender ? "games/do/cancel" : "games/get/dismissgame",
                        json("{'game_id':'g1'}")));
        QCOMPARE(f.dialogs().toasts(), surrender ? QStringList{"Spiel aufgegeben"} : QStringList{});
        QCOMPARE(f.navigator().names(), QStringList{"StartView"});
        QCOMPARE(f.audio.played, QStringList{BACK_SOUND});
        QCOMPARE(f.inFlight()->path(), QStringLiteral("/apiv2/games/get/activegames"));
        QVERIFY(!f.journal().table().hasGame(kGame));
        const auto saved = GamesTableCodec::decode(*f.platform->files.read(f.journal().filePath()));
        QCOMPARE(saved->table.games(), (QList<GamesTable::Game>{{kGame, true, {}}}));
    }

    void startingADuel_data() {
        QTest::addColumn<QString>("opponent");
        QTest::newRow("a random opponent") << "";
        QTest::newRow("a friend") << "9";
    }
    void startingADuel() {
        QFETCH(QString, opponent);
        RoadFixture f;
        DuelRequests::instance().startGame(opponent);
        const auto* sent = f.inFlight();
        QCOMPARE(sent->request.method, QByteArray("POST"));
        QVERIFY(sent->fields().hasQueryItem("opponent_id"));
        QCOMPARE(sent->field("opponent_id"), opponent);
        QVERIFY(sent->fields().hasQueryItem("hash"));
        QVERIFY(f.reply("games/do/startgame", json("{'game_id':'g5'}")));
        QVERIFY(f.journal().table().hasGame("g5"));
        QCOMPARE(f.inFlight()->path(), QStringLiteral("/apiv2/games/get/activegames"));
    }

    void theListsLoadAtMostOnceIn1500Ms() {
        RoadFixture f;
        DuelRequests::instance().loadActiveGames();
        QVERIFY(f.reply("games/get/activegames", lists()));
        QCOMPARE(f.duels().waitfor()->count(), 1);
        f.later(1000);
        DuelRequests::instance().loadActiveGames();  // does not even empty the lists
        QCOMPARE(f.duels().waitfor()->count(), 1);
        QVERIFY(f.inFlight() == nullptr);
        f.later(1000);
        User::instance().setLoginStatus(User::LOGGEDOUT);
        DuelRequests::instance().loadActiveGames();  // signed out: emptied, nothing asked
        QCOMPARE(f.duels().waitfor()->count(), 0);
        QVERIFY(f.inFlight() == nullptr);
    }

    void aLoadWhileSignedOutDoesNotHoldBackTheLoadAtTheSignIn() {
        RoadFixture f;
        User::instance().setLoginStatus(User::LOGGEDOUT);
        DuelRequests::instance()
            .loadActiveGames();  // the first online report, before the login is read
        QVERIFY(f.inFlight() == nullptr);
        f.later(500);
        User::instance().setLoginStatus(User::LOGGEDIN);  // the stored login: friends, lists
        QVERIFY(f.reply("friends/get/friends", "[]"));
        QVERIFY(f.reply("games/get/activegames", lists()));  // within 1500 ms, still asked
        QCOMPARE(f.duels().waitfor()->count(), 1);
    }

    void aMissingListCountsAsEmpty() {
        RoadFixture f;
        DuelRequests::instance().loadActiveGames();
        QVERIFY(f.reply("games/get/activegames",
                        json("{'games':[{'game_id':'g1','active_player':42}],'finished':5}")));
        QCOMPARE(f.duels().waitfor()->count(), 1);
        QCOMPARE(f.duels().finishedDuels()->count(), 0);
        QVERIFY(f.inFlight() == nullptr);
    }

    void theStartUpReadsTheJournalAfterTheConnector() {
        FakeAudioPlayer audio;
        TestPlatform p;
        p.platform().audio = &audio;
        GamesTable table;
        table.appendAnswer(kGame, kRound, 3);
        p.files.write("/memory/zanfolinodata/cheat.buster", GamesTableCodec::encode(table));
        AppStartup::instance();
        NetworkManager::instance().init();
        QVERIFY(!SingleInstance<CheatBuster>::exists());
        p.monitor->report(false);
        QVERIFY(SingleInstance<CheatBuster>::exists());
        QCOMPARE(CheatBuster::instance().round(kGame, kRound), QList<qint32>{3});
    }
};

QTEST_GUILESS_MAIN(DuelRoadTest)
#include "tst_duelroad.moc"
