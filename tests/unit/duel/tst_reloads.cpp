// Reloads and pushes that arrive while a round is being opened or played: on the game summary
// with its round tapped, on the category choice, with the category chosen and on the question
// screen, the duel lists reload, a challenge push arrives or the connection comes back. Each
// time the round still starts, is answered and its answers reach the service.
#include "DuelFixture.h"
#include "core/DialogManager.h"
#include "duel/CategorySelectionView.h"
#include "duel/DuelRequests.h"
#include "duel/GameSummaryView.h"
#include "duel/QuestionView.h"
#include "notify/PushNotificationManager.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QtTest>

using namespace zanfolino;
using namespace zanfolino::test;

namespace {
const QString kGame = QStringLiteral("g1");

// Game g1 against bea, the player's move in round 2, and a challenge of carl's waiting.
QByteArray lists() {
    return json(
        "{'challenged':[],'games':[{'game_id':'g1','username':'bea','opponent_id':9,"
        "'avatar_id':'3','active_player':42,'opponent_player':9,"
        "'updated':'2024-05-01T10:00:00Z','active_round':2}],'finished':[],"
        "'challenges':[{'game_id':'g7','username':'carl','opponent_id':5}]}");
}

// Round 1 played by both; round 2 the player's, its category not chosen yet.
QByteArray status() {
    return json(
        "{'game_id':'g1','opponent_username':'bea','opponent_id':9,'opponent_avatar_id':'3',"
        "'active_player':42,'updated':1714557600000,'active_round':'2','rounds':{"
        "'1':{'round_id':11,'categorie_id':5,'status':9,'points':2,'points_opponent':1,"
        "'answersPlayer':[1,1,0],'answersOpponent':[1,0,0]},"
        "'2':{'round_id':0,'status':42,'points':-1,'points_opponent':-1}}}");
}

QByteArray categories() {
    return json(
        "[{'categorie_id':21,'name':'Sport'},{'categorie_id':22,'name':'Kunst'},"
        "{'categorie_id':23,'name':'Musik'},{'categorie_id':24,'name':'Natur'}]");
}

QByteArray roundAnswer() {
    QJsonArray questions;
    for (int n = 1; n <= 3; ++n) {
        questions.append(QJsonObject{{"id", QString("q%1").arg(n)},
                                     {"question_text", QString("Frage %1").arg(n)},
                                     {"answers", QJsonArray{"a", "b", "c", "d"}},
                                     {"correct_answer", "1"}});
    }
    const QJsonObject answer{{"round_id", 12},
                             {"categorie_id", "21"},
                             {"categorie_name", "Sport"},
                             {"questions", questions}};
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

HttpResult ok(const QByteArray& body) {
    return HttpResult{true, 200, body, {}};
}

// Where the round is when the event arrives.
enum class Stage { SummaryTapped, CategoryChoice, CategoryChosen, QuestionScreen };
// What arrives.
enum class Event { ListsReload, ChallengePush, ConnectionBack };

// The duel fixture on the real duel screens, the push manager listening, every request of the
// service answered as it comes (deliver()).
struct ReloadFixture : DuelFixture {
    ReloadFixture()
        : DuelFixture(nullptr, [](ViewNavigator& navigator) {
              navigator.registerView<GameSummaryView>();
              navigator.registerView<CategorySelectionView>();
              navigator.registerView<QuestionView>();
          }) {
        platform->push.status = PushService::Authorization::Authorized;
        PushNotificationManager::instance().init();
        openDuel(lists(), kGame, status());
        FakeHttpClient& fake = http();
        fake.script("piwik.php", ok({}));
        fake.script("games/get/activegames", ok(lists()));
        fake.script("games/get/status", ok(status()));
        fake.script("categories/get/random", ok(categories()));
        fake.script("rounds/do/startround", ok(roundAnswer()));
        fake.script("rounds/get/status", ok(roundAnswer()));
        fake.script("rounds/do/answerround", ok(json("{'won':1}")));
        fake.script("games/do/answergame", ok("{}"));
    }

    // The service answers what is on the way; what the answers let go is gone, as after the
    // event loop's turn.
    void deliver() {
        while (http().deliverScripted() > 0) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void fire(Event event) {
        later();  // past the duel lists' guard
        switch (event) {
            case Event::ListsReload:
                DuelRequests::instance().loadActiveGames();
                break;
            case Event::ChallengePush:
                platform->push.deliver(QStringLiteral(
                    "{\"message\":\"carl hat dich herausgefordert!\",\"customerProperty\":23}"));
                break;
            case Event::ConnectionBack:
                connector().setIsOnline(false);
                connector().setIsOnline(true);
                break;
        }
    }

    template <typename T>
    T* active() {
        return qobject_cast<T*>(navigator().activeView());
    }

    // The requests to `path` sent so far.
    QList<const FakeHttpClient::Sent*> sentTo(const QString& path) const {
        QList<const FakeHttpClient::Sent*> found;
        for (const auto& sent : platform->http.sent()) {
            if (sent.path() == "/apiv2/" + path) {
                found.append(&sent);
            }
        }
        return found;
    }
};
}  // namespace

Q_DECLARE_METATYPE(Stage)
Q_DECLARE_METATYPE(Event)

class ReloadsTest : public QObject {
    Q_OBJECT
private slots:
    void theRoundPlaysOn_data() {
        QTest::addColumn<Stage>("stage");
        QTest::addColumn<Event>("event");
        const std::pair<const char*, Stage> stages[] = {
            {"summary, round tapped", Stage::SummaryTapped},
            {"category choice", Stage::CategoryChoice},
            {"category chosen", Stage::CategoryChosen},
            {"question screen", Stage::QuestionScreen}};
        const std::pair<const char*, Event> events[] = {{"lists reload", Event::ListsReload},
                                                        {"challenge push", Event::ChallengePush},
                                                        {"connection back", Event::ConnectionBack}};
        for (const auto& [stageName, stage] : stages) {
            for (const auto& [eventName, event] : events) {
                QTest::addRow("%s × %s", stageName, eventName) << stage << event;
            }
        }
    }
    void theRoundPlaysOn() {
        QFETCH(Stage, stage);
        QFETCH(Event, event);
        ReloadFixture f;
        GameSummaryView* summary = f.active<GameSummaryView>();
        QVERIFY(summary != nullptr);
        // The round on turn: the same object to the end, whatever comes in between.
        const QPointer<DuelRound> round = f.duels().activeDuel()->activeRound();
        QVERIFY(round);

        summary->overview(1)->tap();
        if (stage == Stage::SummaryTapped) {
            f.fire(event);
        }
        f.deliver();
        CategorySelectionView* choice = f.active<CategorySelectionView>();
        QVERIFY2(choice != nullptr, qPrintable(f.navigator().activeViewName()));
        if (stage == Stage::CategoryChoice) {
            f.fire(event);
            f.deliver();
            QCOMPARE(f.active<CategorySelectionView>(), choice);
        }

        choice->button(0)->tap();
        if (stage == Stage::CategoryChosen) {
            f.fire(event);
        }
        f.deliver();
        QuestionView* view = f.active<QuestionView>();
        QVERIFY2(view != nullptr, qPrintable(f.navigator().activeViewName()));
        QVERIFY(round);
        QVERIFY(view->round() == round);
        QCOMPARE(f.sentTo("rounds/do/startround").size(), 1);
        QCOMPARE(f.sentTo("rounds/do/startround").at(0)->field("game_id"), kGame);
        QCOMPARE(f.sentTo("rounds/do/startround").at(0)->field("categorie_id"), "21");

        QList<qint32> given;
        for (int question = 1; question <= 3; ++question) {
            QVERIFY(view->question() != nullptr);
            QVERIFY(view->timer()->running());
            view->answerTapped(view->answerButtons().value(question - 1));
            given.append(view->answerButtons().value(question - 1)->data().id);
            QCOMPARE(view->state(), QuestionView::ANSWER);
            if (stage == Stage::QuestionScreen && question == 1) {
                f.fire(event);
                f.deliver();
                QCOMPARE(f.active<QuestionView>(), view);
                QVERIFY(round);
                QVERIFY(view->round() == round);
            }
            view->answerAreaTapped();
        }
        f.deliver();

        const auto sent = f.sentTo("rounds/do/answerround");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0)->field("game_id"), kGame);
        QCOMPARE(sent.at(0)->field("round_id"), "12");
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(sent.at(0)->field(QString("question%1_answer").arg(i + 1)).toInt(),
                     given.at(i));
        }
        for (const auto& dialog : f.dialogs().history()) {
            QVERIFY2(dialog.title != "Fehler", qPrintable(dialog.message));
        }
        QVERIFY(round);
        QVERIFY(f.duels().activeDuel()->rounds().at(1) == round);
    }
};

QTEST_MAIN(ReloadsTest)
#include "tst_reloads.moc"
