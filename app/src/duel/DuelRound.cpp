#include "duel/DuelRound.h"

#include "platform/PropertyChange.h"

namespace zanfolino {

DuelRound::DuelRound(QObject* parent) : QObject(parent) {}

void DuelRound::setId(quint32 id) {
    assignChanged(_roundId, id, [this] { emit idChanged(); });
}

void DuelRound::setCategory(qint32 category) {
    assignChanged(_category, category, [this] { emit categoryChanged(); });
}

void DuelRound::setActivePlayerID(quint32 id) {
    assignChanged(_activePlayerID, id, [this] { emit activePlayerIDChanged(); });
}

void DuelRound::setPoints(qint32 points) {
    assignChanged(_points, points, [this] { emit pointsChanged(); });
}

void DuelRound::setOpponentPoints(qint32 points) {
    assignChanged(_opponentPoints, points, [this] { emit opponentPointsChanged(); });
}

void DuelRound::setActive(bool active) {
    assignChanged(_active, active, [this] { emit activeChanged(); });
}

QList<QObject*> DuelRound::questionObjects() const {
    return {_questions.cbegin(), _questions.cend()};
}

void DuelRound::setQuestions(const QList<Question*>& questions) {
    if (_questions == questions) {
        return;
    }
    const QList<Question*> old = _questions;
    _questions = questions;
    for (Question* question : _questions) {
        question->setParent(this);
    }
    emit questionsChanged();
    // The index goes back to 0 even when it was 0: question 0 is now another question.
    assignChanged(_currentQuestionIndex, 0u, [this] { emit currentQuestionIndexChanged(); });
    selectCurrentQuestion();
    for (Question* question : old) {
        if (!_questions.contains(question) && question->parent() == this) {
            question->deleteLater();
        }
    }
}

void DuelRound::setCurrentQuestionIndex(quint32 index) {
    if (assignChanged(_currentQuestionIndex, index,
                      [this] { emit currentQuestionIndexChanged(); })) {
        selectCurrentQuestion();
    }
}

void DuelRound::selectCurrentQuestion() {
    Question* question = _currentQuestionIndex < static_cast<quint64>(_questions.size())
                             ? _questions.at(_currentQuestionIndex)
                             : nullptr;
    if (_currentQuestion != question) {
        _currentQuestion = question;
        emit currentQuestionChanged();
    }
}

void DuelRound::setGivenAnswersPlayer(const QList<bool>& given) {
    assignChanged(_givenAnswersPlayer, given, [this] { emit givenAnswersPlayerChanged(); });
}

void DuelRound::setGivenAnswersOpponent(const QList<bool>& given) {
    assignChanged(_givenAnswersOpponent, given, [this] { emit givenAnswersOpponentChanged(); });
}

}  // namespace zanfolino
