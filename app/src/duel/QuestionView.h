#pragma once

#include "core/View.h"
#include "duel/AnswerButton.h"
#include "duel/Category.h"
#include "duel/DuelHold.h"
#include "duel/DuelRound.h"
#include "duel/PointIndicator.h"
#include "duel/Timer.h"
#include "platform/ListModel.h"

#include <QtQml/qqml.h>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

namespace zanfolino {

// The screen on which a round is played, a duel's round or (Arguments::learn) a learn-mode round:
// the questions one after the other, each with its four answers against the clock; after each
// answer whether it was right, the opponent's choice, the correct answer and the explanation;
// after the last one the round's answers go to the service.
//
// States: "question" (the clock runs, an answer can be tapped) and "answer" (the result is
// shown; a tap on the answer area moves on). Every answer of a duel round is in the answer
// journal before it is shown as right or wrong; the marks of the answers given before (a round
// resumed from the journal) show from the start.
//
// A duel round is the one the duel road opened (DuelRoad::inPlay), kept with its duel until the
// screen closes; reloads of the lists or the duel's status update it in place.
class QuestionView : public zanfolino::View {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the navigator")
    Q_PROPERTY(zanfolino::DuelRound* round READ round NOTIFY roundChanged)
    Q_PROPERTY(bool learnMode READ learnMode CONSTANT)
    Q_PROPERTY(QString state READ state NOTIFY stateChanged)
    Q_PROPERTY(zanfolino::Category* category READ category NOTIFY roundChanged)
    Q_PROPERTY(zanfolino::Question* question READ question NOTIFY questionChanged)
    // 1 for the round's first question.
    Q_PROPERTY(int questionNumber READ questionNumber NOTIFY questionChanged)
    Q_PROPERTY(int questionCount READ questionCount NOTIFY roundChanged)
    Q_PROPERTY(bool lastQuestion READ lastQuestion NOTIFY questionChanged)
    Q_PROPERTY(zanfolino::Timer* timer READ timer CONSTANT)
    // The answer buttons of the current question in display order (AnswerButton rows).
    Q_PROPERTY(zanfolino::ListModelBase* answers READ answerModel CONSTANT)
    // One mark per question of the round, in question order (PointIndicator rows).
    Q_PROPERTY(zanfolino::ListModelBase* points READ pointModel CONSTANT)
    // The current question's result in the "answer" state: "correct", "wrong" or "timeout".
    Q_PROPERTY(QString result READ result NOTIFY stateChanged)

public:
    static inline const QString QUESTION = QStringLiteral("question");
    static inline const QString ANSWER = QStringLiteral("answer");
    static inline const QString RESULT_CORRECT = QStringLiteral("correct");
    static inline const QString RESULT_WRONG = QStringLiteral("wrong");
    static inline const QString RESULT_TIMEOUT = QStringLiteral("timeout");
    // The answer number of a question whose time ran out.
    static constexpr qint32 NO_ANSWER = -1;

    // Where a learn-mode round comes from and where its answers go. The learn mode lives
    // above the duel game, so it plugs itself in here.
    struct LearnRounds {
        std::function<DuelRound*()> activeRound;
        std::function<void(const QList<qint32>& answers)> sendAnswers;
    };
    static void setLearnRounds(LearnRounds rounds);

    QuestionView();

    struct Arguments {
        bool learn = false;  // a learn-mode round
    };

    void initialize() override;
    // A question on its clock is not interrupted, by a dialog or a load of the lists.
    bool undisturbed() const override { return true; }
    void deactivated() override;

    DuelRound* round() const { return _round; }
    bool learnMode() const { return _learnMode; }
    QString state() const { return _state; }
    Category* category() const { return _category; }
    Question* question() const;
    int questionNumber() const;
    int questionCount() const;
    bool lastQuestion() const;
    Timer* timer() { return &_timer; }
    const QList<AnswerButton*>& answerButtons() const { return _buttons.rows(); }
    ListModelBase* answerModel() { return &_buttons; }
    const QList<PointIndicator*>& pointIndicators() const { return _points.rows(); }
    ListModelBase* pointModel() { return &_points; }
    QString result() const { return _result; }

    // A tap in the answer group: answers with the tapped button; a tap on anything else (the
    // space between the buttons) does nothing, and the clock keeps running.
    Q_INVOKABLE void answerTapped(QObject* target);
    // A tap on the answer area of the "answer" state: the next question, or after the last
    // one the round's answers to the service.
    Q_INVOKABLE void answerAreaTapped();
    // Moves to the next question of the round and builds its answer buttons.
    void switchQuestion();

signals:
    void roundChanged();
    void stateChanged();
    void questionChanged();

private:
    // The round and, for a duel round, its duel.
    DuelRound* roundToPlay();
    void buildButtons();
    void enterQuestion();
    // An answer by `button`, or by the clock when there is none.
    void answer(AnswerButton* button);
    void showAnswer(qint32 number, AnswerButton* tapped);
    void markAnswered();
    void sendRound();
    bool hasAnswer() const;

    bool _learnMode = false;
    bool _alive = false;
    QPointer<DuelRound> _round;
    DuelHold _duel;
    QString _gameId;
    QPointer<Category> _category;
    QString _state = QUESTION;
    bool _answered = false;
    QString _result;
    Timer _timer;
    ListModel<AnswerButton*> _buttons;
    ListModel<PointIndicator*> _points;
};

}  // namespace zanfolino
