#include "learn/LearnRoad.h"

#include "core/DialogManager.h"
#include "core/ViewHandler.h"
#include "duel/CategoryManager.h"
#include "duel/QuestionView.h"
#include "duel/RoundQuestions.h"
#include "learn/LearnManager.h"
#include "learn/LearnView.h"
#include "media/SoundManager.h"
#include "net/AnswerReader.h"
#include "platform/SingleInstance.h"

#include <QJsonArray>

namespace zanfolino {

namespace field = protocol::field;

namespace {
ViewNavigator& navigator() {
    return *ViewHandler::instance().navigator();
}
}  // namespace

LearnRoad& LearnRoad::instance() {
    return SingleInstance<LearnRoad>::get();
}

void LearnRoad::status(const LearnStatus& status) {
    auto& learn = LearnManager::instance();
    learn.setGameId(status.activeGame);
    learn.setStats(status.categories);
}

void LearnRoad::unreadableStatus() {
    LearnManager::instance().setGameId({});
}

void LearnRoad::round(const QJsonObject& answer) {
    const AnswerReader read(answer);
    const QList<Question*> questions =
        RoundQuestions::readAll(read.optional("questions").value().toArray(), QUESTIONS_PER_ROUND);
    if (questions.size() < QUESTIONS_PER_ROUND) {
        qDeleteAll(questions);
        return;  // a round that cannot be played: no screen
    }
    CategoryManager::instance().checkCategory(
        read.optional(field::kCategoryId).text(), read.optional(field::kCategoryName).text(),
        read.optional(field::kCategoryPhotoId).uint32(), read.optional(field::kSponsorName).text(),
        read.optional(field::kSponsorPhotoId).uint32());
    auto* round = new DuelRound();
    round->setId(read.optional(field::kLearnRoundId).uint32());
    round->setCategory(read.optional(field::kCategoryId).int32());
    round->setQuestions(questions);
    round->setCurrentQuestionIndex(0);
    LearnManager::instance().setActiveRound(round);
    SoundManager::instance().play(SoundManager::GAME);
    navigator().push<QuestionView>({.learn = true});
}

void LearnRoad::leaveQuestions() {
    ViewNavigator& views = navigator();
    const auto* questions = qobject_cast<const QuestionView*>(views.activeView());
    if (questions != nullptr && questions->learnMode()) {
        views.popView();
    }
}

void LearnRoad::roundAnswered() {
    // Offline the screen was left when the answers were queued; the learn screen that came
    // back stays when they are taken later.
    leaveQuestions();
}

void LearnRoad::answersWaiting() {
    leaveQuestions();
    DialogManager::instance().alertConnection();
}

void LearnRoad::ended(const QVariantList& categories) {
    LearnManager::instance().setStats(categories);
    if (auto* learn = qobject_cast<LearnView*>(navigator().activeView())) {
        learn->endLernMode();
    }
}

}  // namespace zanfolino
