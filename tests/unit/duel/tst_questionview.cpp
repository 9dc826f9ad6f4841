// The question screen on the test doubles with virtual time: a duel round opened by the duel
// road, played by taps and by the clock; the journal written before a result shows; the round
// resumed from the journal; a learn-mode round from a stand-in; the clock bar's colours.
#include "DuelFixture.h"
#include "core/Configuration.h"
#include "core/ScreenChrome.h"
#include "duel/CategoryManager.h"
#include "duel/DuelRequests.h"
#include "duel/GamesTableCodec.h"
#include "duel/QuestionView.h"
#include "tracking/PiwikConstants.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QtTest>

using namespace zanfolino;
using namespace zanfolino::test;

namespace {
const QString kGame = QStringLiteral("g1");
constexpr quint32 kRound = 12;
constexpr quint32 kSeconds = 20;
const QString CORRECT_SOUND = QStringLiteral("sounds/correct.mp3");
const QString WRONG_SOUND = QStringLiteral("sounds/wrong.mp3");

// With these, every question's answers show in the order of numbers 1, 3, 2, 4.
const QList<double> kShownOrder{0.99, 0.5, 0.99};

QByteArray lists() {
    return json(
        "{'challenged':[],'games':[{'game_id':'g1','username':'bea','opponent_id':9,"
        "'avatar_id':'3','active_player':42,'opponent_player':9,'active_round':1}],"
        "'finished':[],'challenges':[]}");
}

QByteArray status() {
    return json(
        "{'game_id':'g1','opponent_username':'bea','opponent_id':9,'opponent_avatar_id':'3',"
        "'active_player':42,'active_round':1,'rounds':{'1':{'round_id':12,'categorie_id':21,"
        "'status':42,'points':-1,'points_opponent':-1}}}");
}

// Question n, its answers "a<n>" to "d<n>" numbered 1 to 4; the opponent's answer 0 is none.
QJsonObject question(int n, int correct, int opponent) {
    return {{"id", QString("q%1").arg(n)},
            {"question_text", QString("Frage %1").arg(n)},
            {"answer_text", QString("Weil %1").arg(n)},
            {"opponent_answer", opponent},
            {"answers", QJsonArray{QString("a%1").arg(n), QString("b%1").arg(n),
                                   QString("c%1").arg(n), QString("d%1").arg(n)}},
            {"correct_answer", QString::number(correct)}};
}

// Question 1: right is number 3, the opponent chose 2. Question 2: right is 1, no answer of
// the opponent. Question 3: right is 4, the opponent chose 4.
QByteArray roundAnswer() {
    const QJsonObject answer{
        {"round_id", 12},
        {"categorie_id", "21"},
        {"categorie_name", "Sport"},
        {"categorie_photo_id", 8},
        {"sponsorname", "Acme"},
        {"sponsorphoto_id", 3},
        {"questions", QJsonArray{question(1, 3, 2), question(2, 1, 0), question(3, 4, 4)}}};
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

QStringList texts(const QuestionView& view) {
    QStringList list;
    for (const AnswerButton* button : view.answerButtons()) {
        list.append(button->text());
    }
    return list;
}

QStringList buttonStates(const QuestionView& view) {
    QStringList list;
    for (const AnswerButton* button : view.answerButtons()) {
        list.append(button->state());
    }
    return list;
}

QList<bool> byOpponent(const QuestionView& view) {
    QList<bool> list;
    for (const AnswerButton* button : view.answerButtons()) {
        list.append(button->byOpponent());
    }
    return list;
}

QStringList marks(const QuestionView& view) {
    QStringList list;
    for (const PointIndicator* point : view.pointIndicators()) {
        list.append(point->state());
    }
    return list;
}

AnswerButton* buttonFor(const QuestionView& view, qint32 number) {
    for (AnswerButton* button : view.answerButtons()) {
        if (button->data().id == number) {
            return button;
        }
    }
    return nullptr;
}

// The duel fixture with game g1 open at its first round, whose questions are on the way.
struct RoundFixture : DuelFixture {
    explicit RoundFixture(const QList<qint32>& journaled = {})
        : DuelFixture(nullptr, [](ViewNavigator& navigator) {
              navigator.registerView<QuestionView>();
              navigator.registerView("CoverView", [] { return new View(); });
          }) {
        platform->random.setValues(kShownOrder);
        openDuel(lists(), kGame, status());
        for (const qint32 number : journaled) {
            journal().addRound(kGame, kRound);
            journal().addAnswer(kGame, kRound, number);
        }
        platform->http.clear();
        audio.played.clear();
    }
    // The round's questions arrive; the question screen opens.
    QuestionView* open() {
        DuelRequests::instance().getRoundStatus(kGame, kRound);
        if (!reply("rounds/get/status", roundAnswer())) {
            return nullptr;
        }
        audio.played.clear();
        platform->http.clear();
        return qobject_cast<QuestionView*>(navigator().activeView());
    }
    QList<qint32> journaled() { return journal().round(kGame, kRound); }
    // The journal as saved in its file.
    QList<qint32> saved() {
        const auto bytes = platform->files.read(journal().filePath());
        const auto decoded = bytes ? GamesTableCodec::decode(*bytes) : std::nullopt;
        return decoded ? decoded->table.round(kGame, kRound) : QList<qint32>{};
    }
    void seconds(qreal s) { scheduler().advance(static_cast<qint64>(s * 1000)); }
};

// A learn-mode round of two questions, as the learn mode would hand it over.
DuelRound* learnRound(QObject* parent) {
    auto* round = new DuelRound(parent);
    round->setId(77);
    round->setCategory(21);
    QList<Question*> questions;
    for (int n = 1; n <= 2; ++n) {
        auto* question = new Question();
        question->setText(QString("Lernfrage %1").arg(n));
        question->setAnswers({{"eins", 1, 0}, {"zwei", 2, 0}, {"drei", 3, 0}, {"vier", 4, 0}});
        question->setCorrectAnswer(2);
        question->setOpponentAnswer(2);  // no opponent in learn mode: never shown
        questions.append(question);
    }
    round->setQuestions(questions);
    return round;
}
}  // namespace

class QuestionViewTest : public QObject {
    Q_OBJECT
private slots:
    void clockColours_data() {
        QTest::addColumn<qreal>("percent");
        QTest::addColumn<quint32>("color");
        QTest::newRow("100 %") << 100.0 << 0x69A12Bu;
        QTest::newRow("40.5 %") << 40.5 << 0x69A12Bu;
        QTest::newRow("40 %") << 40.0 << 0x69A12Bu;  // red 105: the green's own
        QTest::newRow("32.5 %") << 32.5 << 0xB4A12Bu;
        QTest::newRow("25 %") << 25.0 << 0xFFA12Bu;
        QTest::newRow("12.5 %") << 12.5 << 0xCC5015u;  // 204, 80.5, 21.5 cut
        QTest::newRow("0 %") << 0.0 << 0x990000u;
    }
    void clockColours() {
        QFETCH(qreal, percent);
        QFETCH(quint32, color);
        QCOMPARE(Timer::color(percent), color);
    }

    // The bar on virtual time: the start colour, the colour of each step, the end's event.
    void theClockRunsOnVirtualTime() {
        TestPlatform platform;
        Timer timer;
        QSignalSpy failed(&timer, &Timer::failedToAnswerQuestion);
        const auto color = [&] { return timer.progressFillColor().rgb() & 0xFFFFFF; };
        timer.startTimer(8);
        QCOMPARE(timer.progress(), 100.0);
        QCOMPARE(color(), 0x67A21Eu);
        QVERIFY(timer.running());
        platform.scheduler.advance(Timer::STEP_MS);
        QCOMPARE(color(), 0x69A12Bu);
        platform.scheduler.advance(4800 - Timer::STEP_MS);  // 40 % left
        QCOMPARE(timer.progress(), 40.0);
        QCOMPARE(color(), 0x69A12Bu);
        platform.scheduler.advance(1200);  // 25 % left
        QCOMPARE(timer.progress(), 25.0);
        QCOMPARE(color(), 0xFFA12Bu);
        QCOMPARE(failed.size(), 0);
        platform.scheduler.advance(2000);
        QCOMPARE(timer.progress(), 0.0);
        QCOMPARE(color(), 0x990000u);
        QCOMPARE(failed.size(), 1);
        QVERIFY(!timer.running());
        QCOMPARE(platform.scheduler.pending(), 0);

        // Stopped, it stays where it is and sends nothing; a new start is a full clock.
        timer.startTimer(8);
        platform.scheduler.advance(2000);
        timer.stopTimer();
        QCOMPARE(timer.progress(), 75.0);
        platform.scheduler.advance(10000);
        QCOMPARE(timer.progress(), 75.0);
        QCOMPARE(failed.size(), 1);
        timer.startTimer(8);
        QCOMPARE(timer.progress(), 100.0);
        QCOMPARE(color(), 0x67A21Eu);
    }

    void theMarksShowTheirColours() {
        QCOMPARE(PointIndicator().state(), PointIndicator::BLANK);
        QCOMPARE(PointIndicator::colorOf(PointIndicator::BLANK).rgb() & 0xFFFFFF, 0xE5E5E5u);
        QCOMPARE(PointIndicator::colorOf(PointIndicator::CORRECT).rgb() & 0xFFFFFF, 0x69A12Bu);
        QCOMPARE(PointIndicator::colorOf(PointIndicator::WRONG).rgb() & 0xFFFFFF, 0xF84747u);
        QCOMPARE(PointIndicator::colorOf(PointIndicator::HIDDEN).rgb() & 0xFFFFFF, 0xA5A5A5u);
    }

    // One round: a right answer, a timeout, a wrong answer, and the answers sent.
    void aDuelRound() {
        RoundFixture f;
        auto& chrome = ScreenChrome::instance();
        QuestionView* view = f.open();
        QVERIFY(view != nullptr);
        QVERIFY(!view->learnMode());
        QVERIFY(!chrome.hasNavigation());
        QVERIFY(!chrome.hasBack());
        QVERIFY(!chrome.hasSettings());
        QVERIFY(!chrome.hasBanner());
        QVERIFY(!chrome.isScrolling());
        QCOMPARE(view->category()->name(), QStringLiteral("Sport"));
        QCOMPARE(view->question()->text(), QStringLiteral("Frage 1"));
        QCOMPARE(view->questionNumber(), 1);
        QCOMPARE(view->questionCount(), 3);
        QCOMPARE(texts(*view), (QStringList{"a1", "c1", "b1", "d1"}));
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(view->answerButtons().at(i)->data().index, i);
            QCOMPARE(view->question()->answers().at(i).index, i);
        }
        QCOMPARE(buttonStates(*view), QStringList(4, AnswerButton::NORMAL));
        QCOMPARE(marks(*view), QStringList(3, PointIndicator::BLANK));
        QCOMPARE(view->state(), QuestionView::QUESTION);
        QVERIFY(view->timer()->running());

        // The right answer (number 3, shown second). When the result shows, the answer is in
        // the journal's file already.
        QList<qint32> savedWhenShown;
        connect(view, &QuestionView::stateChanged, view, [&] {
            if (view->state() == QuestionView::ANSWER) {
                savedWhenShown = f.saved();
            }
        });
        f.seconds(5);
        view->answerTapped(view->answerButtons().at(1));
        QCOMPARE(savedWhenShown, QList<qint32>{3});
        QCOMPARE(f.duels().activeDuel()->activeRound()->answers(), QList<qint32>{3});
        QCOMPARE(view->state(), QuestionView::ANSWER);
        QCOMPARE(view->result(), QuestionView::RESULT_CORRECT);
        QCOMPARE(buttonStates(*view),
                 (QStringList{"normal", AnswerButton::CORRECT, "normal", "normal"}));
        QCOMPARE(f.audio.played, QStringList{CORRECT_SOUND});
        // The opponent chose number 2, shown third: his avatar is on the third button.
        QCOMPARE(byOpponent(*view), (QList<bool>{false, false, true, false}));
        QCOMPARE(view->answerButtons().at(2)->opponent(),
                 QUrl(AvatarProvider::instance().urlFor("3")));
        QCOMPARE(marks(*view), (QStringList{"correct", "blank", "blank"}));
        QCOMPARE(view->question()->answerText(), QStringLiteral("c1"));
        QCOMPARE(view->question()->explain(), QStringLiteral("Weil 1"));
        QVERIFY(!view->timer()->running());
        QVERIFY(!view->lastQuestion());

        // On to question 2 with a full clock, which runs out.
        view->answerAreaTapped();
        QCOMPARE(view->state(), QuestionView::QUESTION);
        QCOMPARE(view->questionNumber(), 2);
        QCOMPARE(texts(*view), (QStringList{"a2", "c2", "b2", "d2"}));
        QCOMPARE(buttonStates(*view), QStringList(4, AnswerButton::NORMAL));
        QVERIFY(view->timer()->running());
        QCOMPARE(view->timer()->progress(), 100.0);
        f.audio.played.clear();
        f.seconds(kSeconds);
        QCOMPARE(view->state(), QuestionView::ANSWER);
        QCOMPARE(view->result(), QuestionView::RESULT_TIMEOUT);
        QCOMPARE(f.saved(), (QList<qint32>{3, -1}));
        QCOMPARE(buttonStates(*view), QStringList(4, AnswerButton::NORMAL));
        QVERIFY(f.audio.played.isEmpty());
        QCOMPARE(byOpponent(*view), QList<bool>(4, false));  // no answer of the opponent's
        QCOMPARE(marks(*view), (QStringList{"correct", "wrong", "blank"}));
        QCOMPARE(view->question()->answerText(), QStringLiteral("a2"));
        QCOMPARE(view->question()->explain(), QStringLiteral("Weil 2"));

        // Question 3, answered wrong (number 1, shown first); the opponent chose the right
        // one.
        view->answerAreaTapped();
        view->answerTapped(buttonFor(*view, 1));
        QCOMPARE(view->result(), QuestionView::RESULT_WRONG);
        QCOMPARE(buttonStates(*view),
                 (QStringList{AnswerButton::WRONG, "normal", "normal", "normal"}));
        QCOMPARE(byOpponent(*view), (QList<bool>{false, false, false, true}));
        QCOMPARE(f.audio.played, QStringList{WRONG_SOUND});
        QCOMPARE(marks(*view), (QStringList{"correct", "wrong", "wrong"}));
        QVERIFY(view->lastQuestion());
        QVERIFY(f.paths().isEmpty());

        // After the last one the answers go out, in question order.
        view->answerAreaTapped();
        QCOMPARE(f.paths(), QStringList{"rounds/do/answerround"});
        const auto* sent = f.inFlight();
        QCOMPARE(sent->field("game_id"), kGame);
        QCOMPARE(sent->field("round_id"), QStringLiteral("12"));
        QCOMPARE(sent->field("question1_answer"), QStringLiteral("3"));
        QCOMPARE(sent->field("question2_answer"), QStringLiteral("-1"));
        QCOMPARE(sent->field("question3_answer"), QStringLiteral("1"));
        QCOMPARE(f.platform->http.pageViews(PiwikConstants::DUEL_ROUND_PLAYED), 1);
        QCOMPARE(view->state(), QuestionView::ANSWER);
        QCOMPARE(f.saved(), (QList<qint32>{3, -1, 1}));
    }

    // Taps that answer nothing, and a tap and a timeout close together that count once.
    void anAnswerCountsOnce() {
        RoundFixture f;
        QuestionView* view = f.open();
        QVERIFY(view != nullptr);
        QObject stranger;
        view->answerTapped(nullptr);  // between the buttons
        view->answerTapped(&stranger);
        QCOMPARE(view->state(), QuestionView::QUESTION);
        QVERIFY(view->timer()->running());
        QVERIFY(f.journaled().isEmpty());

        // The tap in the last moment is the answer; the end of the clock is not.
        const QPointer<AnswerButton> first = view->answerButtons().at(0);
        f.scheduler().advance(kSeconds * 1000 - 1);
        view->answerTapped(first);
        f.seconds(5);
        view->answerTapped(view->answerButtons().at(1));  // a second tap
        QCOMPARE(f.journaled(), QList<qint32>{1});
        QCOMPARE(buttonStates(*view),
                 (QStringList{AnswerButton::WRONG, "normal", "normal", "normal"}));

        // The clock ran out first: the tap that follows is no answer.
        view->answerAreaTapped();
        f.seconds(kSeconds);
        view->answerTapped(view->answerButtons().at(0));
        QCOMPARE(f.journaled(), (QList<qint32>{1, -1}));
        QCOMPARE(buttonStates(*view), QStringList(4, AnswerButton::NORMAL));

        // A button of an earlier question answers nothing; neither does the answer area
        // while a question waits.
        view->answerAreaTapped();
        view->answerAreaTapped();
        QCOMPARE(view->questionNumber(), 3);
        view->answerTapped(first);
        QCOMPARE(view->state(), QuestionView::QUESTION);
        QCOMPARE(f.journaled(), (QList<qint32>{1, -1}));
    }

    // The app was killed after question 1 was answered with number 3.
    void aRoundResumedAtQuestionTwo() {
        RoundFixture f({3});
        QuestionView* view = f.open();
        QVERIFY(view != nullptr);
        QCOMPARE(view->questionNumber(), 2);
        QCOMPARE(view->question()->text(), QStringLiteral("Frage 2"));
        QCOMPARE(view->timer()->progress(), 100.0);
        QVERIFY(view->timer()->running());
        QCOMPARE(marks(*view), (QStringList{"correct", "blank", "blank"}));  // 3 was right
        view->answerTapped(buttonFor(*view, 1));
        QCOMPARE(marks(*view), (QStringList{"correct", "correct", "blank"}));
        view->answerAreaTapped();
        view->answerTapped(buttonFor(*view, 2));
        view->answerAreaTapped();
        const auto* sent = f.inFlight();
        QVERIFY(sent != nullptr);
        QCOMPARE(sent->field("question1_answer"), QStringLiteral("3"));
        QCOMPARE(sent->field("question2_answer"), QStringLiteral("1"));
        QCOMPARE(sent->field("question3_answer"), QStringLiteral("2"));
    }

    // Covered and shown again after an answer: the screen shows that answer's result and
    // takes no second one; a dropped screen's clock answers nothing.
    void aScreenShownAgainKeepsItsAnswer() {
        RoundFixture f;
        QuestionView* view = f.open();
        QVERIFY(view != nullptr);
        view->answerTapped(buttonFor(*view, 4));
        f.navigator().pushView("CoverView");
        f.navigator().popView();
        view = qobject_cast<QuestionView*>(f.navigator().activeView());
        QVERIFY(view != nullptr);
        QCOMPARE(view->state(), QuestionView::ANSWER);
        QCOMPARE(view->result(), QuestionView::RESULT_WRONG);
        QCOMPARE(buttonFor(*view, 4)->state(), AnswerButton::WRONG);
        QVERIFY(buttonFor(*view, 2)->byOpponent());
        QCOMPARE(marks(*view), (QStringList{"wrong", "blank", "blank"}));
        QVERIFY(!view->timer()->running());
        view->answerTapped(buttonFor(*view, 3));
        QCOMPARE(f.journaled(), QList<qint32>{4});

        view->answerAreaTapped();
        QVERIFY(view->timer()->running());
        f.navigator().popToFirstView();
        f.seconds(kSeconds * 2);
        QCOMPARE(f.journaled(), QList<qint32>{4});
    }

    // A learn-mode round: no journal, no opponent, its answers to the learn mode.
    void aLearnRound() {
        RoundFixture f;
        CategoryManager::instance().checkCategory("21", "Sport", 8, "Acme", 3);
        DuelRound* round = learnRound(&f.duels());
        QList<QList<qint32>> sent;
        QuestionView::setLearnRounds(
            {[round] { return round; },
             [&sent](const QList<qint32>& answers) { sent.append(answers); }});
        f.navigator().push<QuestionView>({.learn = true});
        auto* view = qobject_cast<QuestionView*>(f.navigator().activeView());
        QVERIFY(view != nullptr);
        QVERIFY(view->learnMode());
        QCOMPARE(view->round(), round);
        QCOMPARE(view->questionCount(), 2);
        QCOMPARE(view->category()->name(), QStringLiteral("Sport"));

        view->answerTapped(buttonFor(*view, 2));
        QCOMPARE(view->result(), QuestionView::RESULT_CORRECT);
        QCOMPARE(byOpponent(*view), QList<bool>(4, false));
        QCOMPARE(f.audio.played, QStringList{CORRECT_SOUND});
        view->answerAreaTapped();
        f.seconds(kSeconds);
        QCOMPARE(marks(*view), (QStringList{"correct", "wrong"}));
        QCOMPARE(round->answers(), (QList<qint32>{2, -1}));
        QVERIFY(!f.platform->files.exists(f.journal().filePath()));
        QVERIFY(sent.isEmpty());

        view->answerAreaTapped();
        QCOMPARE(sent, (QList<QList<qint32>>{{2, -1}}));
        QCOMPARE(f.platform->http.pageViews(PiwikConstants::LEARN_ROUND_PLAYED), 1);
        QCOMPARE(f.platform->http.pageViews(PiwikConstants::DUEL_ROUND_PLAYED), 0);
        QVERIFY(f.paths().isEmpty());
    }

    // The marks of the answers journaled before the app was killed show from the start: right
    // and wrong ones, and a question whose clock ran out.
    void aResumedRoundShowsTheJournaledMarks_data() {
        QTest::addColumn<QList<qint32>>("journaled");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("question 1 right")
            << QList<qint32>{3} << QStringList{"correct", "blank", "blank"};
        QTest::newRow("question 1 wrong")
            << QList<qint32>{4} << QStringList{"wrong", "blank", "blank"};
        QTest::newRow("right, then the clock ran out")
            << QList<qint32>{3, -1} << QStringList{"correct", "wrong", "blank"};
    }
    void aResumedRoundShowsTheJournaledMarks() {
        QFETCH(QList<qint32>, journaled);
        QFETCH(QStringList, shown);
        RoundFixture f(journaled);
        QuestionView* view = f.open();
        QVERIFY(view != nullptr);
        QCOMPARE(view->questionNumber(), journaled.size() + 1);
        QCOMPARE(view->state(), QuestionView::QUESTION);
        QCOMPARE(marks(*view), shown);
    }

    // Opened without a round to play (no duel open, no learn mode plugged in): it ends as a
    // request's time-out does, with the alert and back on the start screen.
    void aScreenWithoutARoundEndsAsATimeOut() {
        RoundFixture f;
        f.navigator().push<QuestionView>({.learn = true});
        QCOMPARE(f.navigator().names(), QStringList{"StartView"});
        QCOMPARE(f.dialogs().topAlert()->title, QStringLiteral("Fehler"));
        QVERIFY(f.paths().isEmpty());
    }

    // A learn round that goes while it is shown: the same end, not an empty screen whose
    // clock answers nothing.
    void aRoundThatGoesWhileShownEndsAsATimeOut() {
        RoundFixture f;
        auto* round = learnRound(&f.duels());
        QuestionView::setLearnRounds({[round] { return round; }, {}});
        f.navigator().push<QuestionView>({.learn = true});
        QPointer<QuestionView> view = qobject_cast<QuestionView*>(f.navigator().activeView());
        QVERIFY(view != nullptr);
        QVERIFY(view->timer()->running());
        delete round;
        QCOMPARE(f.navigator().names(), QStringList{"StartView"});
        QCOMPARE(f.dialogs().topAlert()->title, QStringLiteral("Fehler"));
        QVERIFY(!view || !view->timer()->running());
    }
};

QTEST_MAIN(QuestionViewTest)
#include "tst_questionview.moc"
