#include "duel/QuestionView.h"

#include "account/Player.h"
#include "duel/CategoryManager.h"
#include "duel/CheatBuster.h"
#include "duel/DuelManager.h"
#include "duel/DuelRequests.h"
#include "duel/DuelRoad.h"
#include "media/AvatarProvider.h"
#include "media/SoundManager.h"
#include "platform/SingleInstance.h"
#include "tracking/PiwikConstants.h"
#include "tracking/PiwikTracker.h"

namespace zanfolino {

namespace {
// Kept as a single instance so that it goes with the others when the app (or a test) ends.
struct LearnRoundsHolder {
    QuestionView::LearnRounds rounds;
};
QuestionView::LearnRounds& learnRounds() {
    return SingleInstance<LearnRoundsHolder>::get().rounds;
}
}  // namespace

void QuestionView::setLearnRounds(LearnRounds rounds) {
    learnRounds() = std::move(rounds);
}

QuestionView::QuestionView() {
    connect(&_timer, &Timer::failedToAnswerQuestion, this, [this] { answer(nullptr); });
}

void QuestionView::initialize() {
    // A question cannot be left: no bar, no back.
    setChrome(Chrome{}.withoutBar().withoutBack().withoutScrolling());
    _alive = true;
    _learnMode = arguments<Arguments>().learn;
    _round = roundToPlay();
    if (!_round) {
        // Nothing to play: ends as a request's time-out does, not on an empty screen.
        emit roundChanged();
        DuelRoad::instance().abandonRound();
        return;
    }
    if (_round->category() > 0) {
        _category = CategoryManager::instance().get(static_cast<quint32>(_round->category()));
    }
    QList<PointIndicator*> points;
    for (qsizetype i = 0; i < _round->questions().size(); ++i) {
        points.append(new PointIndicator());
    }
    _points.replace(points);
    markAnswered();
    listen(_round.data(), &DuelRound::currentQuestionChanged, [this] { emit questionChanged(); });
    // The duel's round stays while the screen holds the duel; a round that goes all the
    // same (a learn round replaced) ends as a request's time-out does, not on a screen
    // whose clock answers nothing.
    listen(_round.data(), &QObject::destroyed, [this] {
        _timer.stopTimer();
        emit roundChanged();
        emit questionChanged();
        DuelRoad::instance().abandonRound();
    });
    emit roundChanged();
    buildButtons();
    if (hasAnswer()) {
        // Shown again after its answer was given: the result, not a second chance.
        const qint32 number = _round->answers().at(_round->currentQuestionIndex());
        AnswerButton* chosen = nullptr;
        for (AnswerButton* button : _buttons.rows()) {
            if (button->data().id == number) {
                chosen = button;
            }
        }
        showAnswer(number, chosen);
        return;
    }
    enterQuestion();
}

void QuestionView::deactivated() {
    // A dropped screen answers nothing more, not even by its clock.
    _alive = false;
    _timer.stopTimer();
}

DuelRound* QuestionView::roundToPlay() {
    if (_learnMode) {
        const auto& source = learnRounds().activeRound;
        return source ? source() : nullptr;
    }
    const DuelRoad::RoundInPlay opened = DuelRoad::instance().inPlay();
    _duel.reset(opened.duel);
    _gameId = opened.duel != nullptr ? opened.duel->gameId() : QString();
    return opened.round;
}

Question* QuestionView::question() const {
    return _round ? _round->currentQuestion() : nullptr;
}

int QuestionView::questionNumber() const {
    return _round && question() != nullptr ? static_cast<int>(_round->currentQuestionIndex()) + 1
                                           : 0;
}

int QuestionView::questionCount() const {
    return _round ? static_cast<int>(_round->questions().size()) : 0;
}

bool QuestionView::lastQuestion() const {
    return _round && questionNumber() >= questionCount();
}

bool QuestionView::hasAnswer() const {
    return _round && question() != nullptr &&
           _round->answers().size() > qsizetype{_round->currentQuestionIndex()};
}

void QuestionView::buildButtons() {
    _answered = false;
    QList<AnswerButton*> buttons;
    if (Question* shown = question()) {
        QList<AnswerEntry> entries = shown->answers();
        for (qsizetype i = 0; i < entries.size(); ++i) {
            entries[i].index = static_cast<qint32>(i);
            buttons.append(new AnswerButton(entries[i]));
        }
        shown->setAnswers(entries);
    }
    _buttons.replace(buttons);  // the old ones go once this event is over
}

void QuestionView::enterQuestion() {
    _result.clear();
    _state = QUESTION;
    emit stateChanged();
    if (question() != nullptr) {
        _timer.startTimer(DuelManager::instance().roundTime());
    }
}

void QuestionView::answerTapped(QObject* target) {
    auto* button = qobject_cast<AnswerButton*>(target);
    if (button == nullptr || !_buttons.rows().contains(button)) {
        return;  // between the buttons, or a button of an earlier question
    }
    answer(button);
}

void QuestionView::answer(AnswerButton* button) {
    if (!_alive || _answered || _state != QUESTION || question() == nullptr) {
        return;
    }
    _answered = true;
    _timer.stopTimer();
    const qint32 number = button != nullptr ? button->data().id : NO_ANSWER;

    QList<qint32> answers = _round->answers();
    const auto index = qsizetype{_round->currentQuestionIndex()};
    // The round opens at its first unanswered question, so the list is as long as the index.
    while (answers.size() < index) {
        answers.append(NO_ANSWER);
    }
    if (answers.size() == index) {
        answers.append(number);
    } else {
        answers[index] = number;
    }
    _round->setAnswers(answers);
    if (!_learnMode) {
        // Final from here on: saved before the player learns whether it was right.
        CheatBuster::instance().addAnswer(_gameId, _round->id(), number);
    }
    const bool right =
        number != NO_ANSWER && static_cast<quint32>(number) == question()->correctAnswer();
    if (button != nullptr) {
        SoundManager::instance().play(right ? SoundManager::CORRECT : SoundManager::WRONG);
    }
    showAnswer(number, button);
}

void QuestionView::showAnswer(qint32 number, AnswerButton* tapped) {
    const Question* shown = question();
    const bool right =
        number != NO_ANSWER && static_cast<quint32>(number) == shown->correctAnswer();
    if (tapped != nullptr) {
        tapped->setState(right ? AnswerButton::CORRECT : AnswerButton::WRONG);
    }
    const Duel* duel = _duel.get();
    const qint32 opponents = shown->opponentAnswer();
    if (!_learnMode && opponents > 0 && duel != nullptr && duel->opponent() != nullptr) {
        const QUrl avatar(AvatarProvider::instance().urlFor(duel->opponent()->avatar()));
        for (AnswerButton* button : _buttons.rows()) {
            if (button->data().id == opponents) {
                button->setByOpponent(avatar);
            }
        }
    }
    _result = number == NO_ANSWER ? RESULT_TIMEOUT : right ? RESULT_CORRECT : RESULT_WRONG;
    _state = ANSWER;
    markAnswered();
    _answered = true;
    emit stateChanged();
}

void QuestionView::markAnswered() {
    const QList<qint32>& answers = _round->answers();
    const QList<Question*>& questions = _round->questions();
    const QList<PointIndicator*>& points = _points.rows();
    for (qsizetype i = 0; i < answers.size() && i < questions.size() && i < points.size(); ++i) {
        const bool right = answers.at(i) != NO_ANSWER &&
                           static_cast<quint32>(answers.at(i)) == questions.at(i)->correctAnswer();
        points.at(i)->setState(right ? PointIndicator::CORRECT : PointIndicator::WRONG);
    }
}

void QuestionView::answerAreaTapped() {
    if (!_alive || _state != ANSWER || question() == nullptr) {
        return;
    }
    if (!lastQuestion()) {
        switchQuestion();
        enterQuestion();
        return;
    }
    sendRound();
}

void QuestionView::switchQuestion() {
    if (!_round || _round->currentQuestionIndex() + 1 >= quint64(_round->questions().size())) {
        return;
    }
    _round->setCurrentQuestionIndex(_round->currentQuestionIndex() + 1);
    buildButtons();
}

void QuestionView::sendRound() {
    const QList<qint32> answers = _round->answers();
    if (_learnMode) {
        PiwikTracker::instance().trackPageView(PiwikConstants::LEARN_ROUND_PLAYED);
        if (const auto& send = learnRounds().sendAnswers) {
            send(answers);
        }
        return;
    }
    PiwikTracker::instance().trackPageView(PiwikConstants::DUEL_ROUND_PLAYED);
    // Offline this goes back to the game summary at once, which drops this screen.
    DuelRequests::instance().sendAnswers(_gameId, _round->id(), answers);
}

}  // namespace zanfolino
