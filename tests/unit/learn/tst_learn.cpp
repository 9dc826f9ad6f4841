// Learn mode without a window, on the test doubles: the learn screen's states and buttons,
// the status that may lack a game, a learn round played on the question screen and its
// answers (online and offline, never journaled), the end with its results, and the rating of
// the statistics rows.
#include "SignedInFixture.h"
#include "core/Configuration.h"
#include "core/DialogManager.h"
#include "core/ScreenChrome.h"
#include "duel/CategoryManager.h"
#include "duel/CheatBuster.h"
#include "duel/DuelRequests.h"
#include "duel/QuestionView.h"
#include "learn/LearnManager.h"
#include "learn/LearnRequests.h"
#include "learn/LearnStat.h"
#include "learn/LearnView.h"
#include "shell/StartView.h"
#include "tracking/PiwikConstants.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QtTest>

using namespace zanfolino;
using namespace zanfolino::test;

namespace {

void learnScreens(ViewNavigator& navigator) {
    navigator.registerView<LearnView>();
    navigator.registerView<QuestionView>();
}

const QByteArray kStats = quoted(
    "[{'categorie_id':5,'name':'Film','categorie_name':'Film','number_correct':2,"
    "'number_questions':10},{'categorie_id':8,'name':'Sport','categorie_name':'Sport',"
    "'number_correct':'8','number_questions':'10'}]");

QByteArray status(const char* game) {
    return "{" + QByteArray(game) + "'categories':" + kStats + "}";
}

// A learn round of three questions whose right answers are 3, 1 and 4.
QByteArray learnRound(int roundId) {
    QJsonArray questions;
    const int right[] = {3, 1, 4};
    for (int n = 1; n <= 3; ++n) {
        questions.append(
            QJsonObject{{"id", 5000 + n},
                        {"question_text", QString("Frage %1").arg(n)},
                        {"answer_text", QString("Weil %1").arg(n)},
                        {"answers", QJsonArray{QString("a%1").arg(n), QString("b%1").arg(n),
                                               QString("c%1").arg(n), QString("d%1").arg(n)}},
                        {"correct_answer", right[n - 1]}});
    }
    const QJsonObject round{{"learnround_id", roundId}, {"categorie_id", 5},
                            {"categorie_name", "Film"}, {"categorie_photo_id", 5},
                            {"sponsorname", "Acme"},    {"sponsorphoto_id", 3},
                            {"questions", questions}};
    return QJsonDocument(round).toJson(QJsonDocument::Compact);
}

// Signed in, on the learn screen whose status request waits for its answer.
struct LearnFixture : SignedInFixture {
    explicit LearnFixture(const Screens& screens = learnScreens) : SignedInFixture(screens) {}

    LearnManager& learn() { return LearnManager::instance(); }
    LearnView& openLearn() {
        navigator().push<LearnView>();
        return active<LearnView>();
    }
    // Opens the learn screen and answers its status request.
    LearnView& openWith(const QByteArray& statusAnswer) {
        LearnView& view = openLearn();
        if (!reply("learnings/get/status", quoted(statusAnswer.constData()))) {
            qFatal("no status request");
        }
        return view;
    }
    // Taps the answer with that number on the question screen, then the answer area.
    void answer(QuestionView& view, qint32 number) {
        for (AnswerButton* button : view.answerButtons()) {
            if (button->data().id == number) {
                view.answerTapped(button);
            }
        }
        view.answerAreaTapped();
    }
};

}  // namespace

class LearnTest : public QObject {
    Q_OBJECT
private slots:

    void ratings_data() {
        QTest::addColumn<QVariant>("correct");
        QTest::addColumn<QVariant>("questions");
        QTest::addColumn<QString>("rating");
        QTest::newRow("2 of 10") << QVariant(2) << QVariant(10) << "bad";
        QTest::newRow("3 of 10") << QVariant(3) << QVariant(10) << "average";
        QTest::newRow("8 of 10") << QVariant(8) << QVariant(10) << "good";
        QTest::newRow("79 of 100") << QVariant(79) << QVariant(100) << "average";
        QTest::newRow("0 of 0") << QVariant(0) << QVariant(0) << "good";
        QTest::newRow("0 of 3") << QVariant(0) << QVariant(3) << "bad";
        QTest::newRow("as texts") << QVariant("1") << QVariant("9") << "bad";
        QTest::newRow("no questions figure") << QVariant(2) << QVariant() << "good";
        QTest::newRow("no correct figure") << QVariant() << QVariant(10) << "good";
        QTest::newRow("not a number") << QVariant("viele") << QVariant(10) << "good";
    }
    void ratings() {
        QFETCH(QVariant, correct);
        QFETCH(QVariant, questions);
        QFETCH(QString, rating);
        QVariantMap entry{{"categorie_name", "Film"}};
        if (correct.isValid()) {
            entry.insert("number_correct", correct);
        }
        if (questions.isValid()) {
            entry.insert("number_questions", questions);
        }
        const LearnStat stat = LearnStat::fromEntry(entry);
        QCOMPARE(stat.rating(), rating);
        QCOMPARE(stat.name, QStringLiteral("Film"));
    }

    // Created: the flags, the game sound and the status asked for; the status decides
    // between "welcome" and "active".
    void theStatusDecidesTheState_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("gameId");
        QTest::addColumn<QString>("state");
        QTest::newRow("without active_game") << status("") << ""
                                             << "welcome";
        QTest::newRow("an empty one") << status("'active_game':'',") << ""
                                      << "welcome";
        QTest::newRow("null") << status("'active_game':null,") << ""
                              << "welcome";
        QTest::newRow("a number") << status("'active_game':17,") << "17"
                                  << "active";
        QTest::newRow("a text") << status("'active_game':'17',") << "17"
                                << "active";
        QTest::newRow("no object") << QByteArray("[1,2]") << ""
                                   << "welcome";
    }
    void theStatusDecidesTheState() {
        QFETCH(QByteArray, answer);
        QFETCH(QString, gameId);
        QFETCH(QString, state);
        LearnFixture f;
        f.learn().setGameId("99");  // from an earlier status
        auto& view = f.openLearn();
        auto& chrome = ScreenChrome::instance();
        QVERIFY(chrome.hasNavigation());
        QVERIFY(chrome.hasBack());
        QVERIFY(!chrome.hasSettings());
        QVERIFY(!chrome.hasBanner());
        QVERIFY(chrome.isScrolling());
        QCOMPARE(f.audio.played, QStringList{SignedInFixture::GAME_SOUND});
        QVERIFY(f.reply("learnings/get/status", quoted(answer.constData())));
        QCOMPARE(f.learn().gameId(), gameId);
        QCOMPARE(f.learn().active(), !gameId.isEmpty());
        QCOMPARE(view.state(), state);
    }

    void theStatisticsAreTheStatusCategories() {
        LearnFixture f;
        auto& view = f.openWith(status("'active_game':17,"));
        QCOMPARE(view.stats()->count(), 2);
        const QList<LearnStat>& rows = f.learn().statRows();
        QCOMPARE(rows[0].rating(), LearnStat::BAD);
        QCOMPARE(rows[1].rating(), LearnStat::GOOD);
        QCOMPARE(rows[1].figures(), QStringLiteral("8 von 10 richtig"));
        QCOMPARE(view.emptyText(), QString());
        const QModelIndex first = view.stats()->index(0);
        const auto roles = view.stats()->roleNames();
        QCOMPARE(view.stats()->data(first, roles.key("rating")).toString(), LearnStat::BAD);
        QCOMPARE(view.stats()->data(first, roles.key("name")).toString(), QStringLiteral("Film"));
    }

    void noStatisticsYetIsExplained() {
        LearnFixture f;
        auto& view = f.openWith("{'active_game':17,'categories':[]}");
        QCOMPARE(view.stats()->count(), 0);
        QCOMPARE(view.emptyText(), LearnView::NO_STATS);
    }

    // Start, one round on the question screen, its answers with the round's id: back on a
    // new learn screen that asks again and is "active" now.
    void aLearnRoundFromStartToTheNextStatus() {
        LearnFixture f;
        f.openWith(status("")).start();
        QCOMPARE(f.pages(), QStringList{PiwikConstants::LEARN_START});
        QCOMPARE(f.inFlight()->request.method, QByteArray("GET"));
        f.audio.played.clear();
        QVERIFY(f.reply("learnings/do/start", learnRound(31)));

        const DuelRound* round = f.learn().activeRound();
        QVERIFY(round != nullptr);
        QCOMPARE(round->id(), 31u);
        QCOMPARE(round->category(), 5);
        QCOMPARE(round->questions().size(), 3);
        QCOMPARE(CategoryManager::instance().get(5)->name(), QStringLiteral("Film"));
        QCOMPARE(f.audio.played, QStringList{SignedInFixture::GAME_SOUND});
        auto& questions = f.active<QuestionView>();
        QVERIFY(questions.learnMode());
        QVERIFY(questions.arguments<QuestionView::Arguments>().learn);
        QCOMPARE(questions.round(), round);

        f.answer(questions, 3);
        f.answer(questions, 2);
        f.answer(questions, 4);
        const auto* sent = f.inFlight();
        QVERIFY(sent != nullptr);
        QCOMPARE(sent->path(), QStringLiteral("/apiv2/learnings/do/answer"));
        QCOMPARE(sent->request.method, QByteArray("POST"));
        QCOMPARE(sent->field("learnround_id"), QStringLiteral("31"));
        QCOMPARE(sent->field("question1_answer"), QStringLiteral("3"));
        QCOMPARE(sent->field("question2_answer"), QStringLiteral("2"));
        QCOMPARE(sent->field("question3_answer"), QStringLiteral("4"));
        QVERIFY(!sent->fields().hasQueryItem("game_id"));
        QVERIFY(!sent->fields().hasQueryItem("learngame_id"));
        QVERIFY(!sent->field("hash").isEmpty());
        QVERIFY(!f.platform->files.exists(CheatBuster::instance().filePath()));
        QVERIFY(f.pages().contains(PiwikConstants::LEARN_ROUND_PLAYED));
        QVERIFY(f.navigator().isActive<QuestionView>());  // until the service answers

        QVERIFY(f.reply("learnings/do/answer", quoted("{'learnround_id':31,'number_correct':2}")));
        auto& again = f.active<LearnView>();
        QVERIFY(f.reply("learnings/get/status", quoted(status("'active_game':17,").constData())));
        QCOMPARE(again.state(), LearnView::ACTIVE);
        QCOMPARE(f.navigator().names(), (QStringList{"StartView", "LearnView"}));
    }

    // Offline: back to the learn screen at once with the connection warning; the answers
    // wait and go out when the connection returns, and their answer leaves that screen.
    void offlineAnswersWaitAndTheScreenIsLeft() {
        LearnFixture f;
        f.openWith(status("'active_game':17,")).continueLearn();
        QVERIFY(f.reply("learnings/do/continue", learnRound(32)));
        auto& questions = f.active<QuestionView>();
        f.connector().setIsOnline(false);
        f.answer(questions, 1);
        f.answer(questions, 1);
        f.answer(questions, 1);
        QVERIFY(f.navigator().isActive<LearnView>());
        QVERIFY(f.dialogs().isOpen(DialogManager::DIALOG_ALERT_CONNECTION));
        QCOMPARE(f.dialogs().countOpen(DialogManager::DIALOG_ALERT_CONNECTION), 1);
        QVERIFY(f.inFlight() == nullptr);

        f.dialogs().dismissAll();
        f.connector().setIsOnline(true);
        QVERIFY(f.reply("learnings/do/answer", quoted("{'learnround_id':32,'number_correct':1}")));
        QVERIFY(f.navigator().isActive<LearnView>());
        QCOMPARE(f.navigator().names(), (QStringList{"StartView", "LearnView"}));
        QCOMPARE(f.lastTo("learnings/do/answer")->field("learnround_id"), QStringLiteral("32"));
    }

    void continueAndEndNameTheLearnGame() {
        LearnFixture f;
        auto& view = f.openWith(status("'active_game':17,"));
        view.continueLearn();
        const auto* sent = f.inFlight();
        QCOMPARE(sent->path(), QStringLiteral("/apiv2/learnings/do/continue"));
        QCOMPARE(sent->request.method, QByteArray("POST"));
        QCOMPARE(sent->field("learngame_id"), QStringLiteral("17"));
        QVERIFY(!sent->field("hash").isEmpty());
        QVERIFY(f.reply("learnings/do/continue", "{}"));  // a round that cannot be played
        QVERIFY(f.navigator().isActive<LearnView>());

        f.audio.played.clear();
        view.endLearn();
        sent = f.inFlight();
        QCOMPARE(sent->path(), QStringLiteral("/apiv2/learnings/do/end"));
        QCOMPARE(sent->field("learngame_id"), QStringLiteral("17"));
        QVERIFY(!sent->field("hash").isEmpty());
        QCOMPARE(f.audio.played, QStringList{SignedInFixture::BACK_SOUND});
        QCOMPARE(f.pages(),
                 (QStringList{PiwikConstants::LEARN_CONTINUE, PiwikConstants::LEARN_CANCEL}));
    }

    // The end answer brings the final statistics and the results, on the learn screen only.
    void theEndShowsTheResults() {
        LearnFixture f;
        auto& view = f.openWith(status("'active_game':17,"));
        QSignalSpy state(&view, &LearnView::stateChanged);
        view.endLearn();
        QVERIFY(f.reply("learnings/do/end",
                        quoted("{'learngame_id':17,'categories':[{'categorie_name':'Film',"
                               "'number_correct':7,'number_questions':9}]}")));
        QCOMPARE(view.state(), LearnView::RESULTS);
        QCOMPARE(state.size(), 1);
        QCOMPARE(view.stats()->count(), 1);
        QCOMPARE(view.resultText(),
                 QStringLiteral("Über alle Lernrunden hast du 7 von 9 Fragen richtig beantwortet "
                                "(78\u00A0%)."));
        QCOMPARE(f.pages().last(), PiwikConstants::LEARN_END);
        // The game is still named until the next status: the results stay.
        f.learn().setGameId({});
        QCOMPARE(view.state(), LearnView::RESULTS);
    }

    void theEndAnswerLeavesAnotherScreenAlone() {
        LearnFixture f;
        f.openWith(status("'active_game':17,")).endLearn();
        f.navigator().popView();
        QVERIFY(f.reply("learnings/do/end", quoted("{'categories':[]}")));
        QCOMPARE(f.learn().statRows().size(), 0);
        QVERIFY(!f.pages().contains(PiwikConstants::LEARN_END));
        QCOMPARE(f.navigator().names(), QStringList{"StartView"});
    }

    // The start and the end are on the unique list, the status is not.
    void onlyTheStartAndTheEndQueueOnce() {
        LearnFixture f;
        DuelRequests::instance().getGameStatus("g1");  // in flight
        LearnRequests::instance().startLearnMode();
        LearnRequests::instance().startLearnMode();
        LearnRequests::instance().endLearnMode("17");
        LearnRequests::instance().endLearnMode("17");
        LearnRequests::instance().getLearnStatus();
        LearnRequests::instance().getLearnStatus();
        QCOMPARE(f.connector().queue().length(), 4);
    }

    // The start screen counts learn mode as not running until the learn screen asks again.
    void theStartScreenForgetsTheLearnGame() {
        LearnFixture f([](ViewNavigator& navigator) {
            learnScreens(navigator);
            navigator.registerView<StartView>();
        });
        f.openWith(status("'active_game':17,"));
        QVERIFY(f.learn().active());
        QSignalSpy active(&f.learn(), &LearnManager::activeChanged);
        f.navigator().popToFirstView();
        QCOMPARE(f.learn().gameId(), QString());
        QCOMPARE(active.size(), 1);
    }
};

QTEST_MAIN(LearnTest)
#include "tst_learn.moc"
