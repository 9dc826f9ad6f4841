#pragma once

#include "duel/Question.h"

#include <QtQml/qqml.h>
#include <QList>
#include <QObject>
#include <QPointer>

namespace zanfolino {

// One round of a duel (and the single round of a learn-mode game): its category, whose turn
// it is, both sides' points and answers, and its three questions with the one now shown.
class DuelRound : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made from the service's answers")
    Q_PROPERTY(quint32 id READ id WRITE setId NOTIFY idChanged)
    // The category's id; -1 and 0: not chosen yet.
    Q_PROPERTY(qint32 category READ category WRITE setCategory NOTIFY categoryChanged)
    Q_PROPERTY(quint32 activePlayerID READ activePlayerID WRITE setActivePlayerID NOTIFY
                   activePlayerIDChanged)
    // -1: not played yet.
    Q_PROPERTY(qint32 points READ points WRITE setPoints NOTIFY pointsChanged)
    Q_PROPERTY(qint32 opponentPoints READ opponentPoints WRITE setOpponentPoints NOTIFY
                   opponentPointsChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(QList<QObject*> questions READ questionObjects NOTIFY questionsChanged)
    // 666: nothing selected.
    Q_PROPERTY(quint32 currentQuestionIndex READ currentQuestionIndex WRITE setCurrentQuestionIndex
                   NOTIFY currentQuestionIndexChanged)
    Q_PROPERTY(
        zanfolino::Question* currentQuestion READ currentQuestion NOTIFY currentQuestionChanged)
    // The player's answer numbers in question order. Announces nothing.
    Q_PROPERTY(QList<qint32> answers READ answers WRITE setAnswers)
    Q_PROPERTY(QList<bool> givenAnswersPlayer READ givenAnswersPlayer WRITE setGivenAnswersPlayer
                   NOTIFY givenAnswersPlayerChanged)
    Q_PROPERTY(QList<bool> givenAnswersOpponent READ givenAnswersOpponent WRITE
                   setGivenAnswersOpponent NOTIFY givenAnswersOpponentChanged)

public:
    static constexpr quint32 NO_QUESTION = 666;

    explicit DuelRound(QObject* parent = nullptr);

    quint32 id() const { return _roundId; }
    void setId(quint32 id);
    qint32 category() const { return _category; }
    void setCategory(qint32 category);
    quint32 activePlayerID() const { return _activePlayerID; }
    void setActivePlayerID(quint32 id);
    qint32 points() const { return _points; }
    void setPoints(qint32 points);
    qint32 opponentPoints() const { return _opponentPoints; }
    void setOpponentPoints(qint32 points);
    bool active() const { return _active; }
    void setActive(bool active);

    const QList<Question*>& questions() const { return _questions; }
    QList<QObject*> questionObjects() const;
    // Selects question 0. The round takes the questions over as their parent.
    void setQuestions(const QList<Question*>& questions);
    quint32 currentQuestionIndex() const { return _currentQuestionIndex; }
    // Selects the question at the index; none past the last one.
    void setCurrentQuestionIndex(quint32 index);
    Question* currentQuestion() const { return _currentQuestion; }

    const QList<qint32>& answers() const { return _answers; }
    void setAnswers(const QList<qint32>& answers) { _answers = answers; }

    const QList<bool>& givenAnswersPlayer() const { return _givenAnswersPlayer; }
    void setGivenAnswersPlayer(const QList<bool>& given);
    const QList<bool>& givenAnswersOpponent() const { return _givenAnswersOpponent; }
    void setGivenAnswersOpponent(const QList<bool>& given);

signals:
    void idChanged();
    void categoryChanged();
    void activePlayerIDChanged();
    void pointsChanged();
    void opponentPointsChanged();
    void activeChanged();
    void questionsChanged();
    void currentQuestionIndexChanged();
    void currentQuestionChanged();
    void givenAnswersPlayerChanged();
    void givenAnswersOpponentChanged();

private:
    void selectCurrentQuestion();

    quint32 _roundId = 0;
    qint32 _category = -1;
    quint32 _activePlayerID = 0;
    qint32 _points = -1;
    qint32 _opponentPoints = -1;
    bool _active = false;
    QList<Question*> _questions;
    quint32 _currentQuestionIndex = NO_QUESTION;
    QPointer<Question> _currentQuestion;
    QList<qint32> _answers;
    QList<bool> _givenAnswersPlayer;
    QList<bool> _givenAnswersOpponent;
};

}  // namespace zanfolino
