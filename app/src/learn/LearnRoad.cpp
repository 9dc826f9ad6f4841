#include "learn/LearnRoad.h"

#include "core/DialogManager.h"
#include "core/ViewHandler.h"
#include "duel/CategoryManager.h"
#include "duel/QuestionView.h"
#include "duel/RoundQuestions.h"
#include "duel/ServiceValue.h"
#include "learn/LearnManager.h"
#include "learn/LearnView.h"
#include "media/SoundManager.h"
#include "platform/SingleInstance.h"

#include <QJsonArray>

namespace zanfolino {

namespace {
QJsonValue field(const QJsonObject& entry, const char* name) {
    return entry.value(QLatin1String(name));
}

ViewNavigator& navigator() {
    return *ViewHandler::instance().navigator();
}
}  // namespace

LearnRoad& LearnRoad::instance() {
    return SingleInstance<LearnRoad>::get();
}

void LearnRoad::status(const LearnStatus& status) {
    auto& learn = LearnManager::instance();
    learn.setGameID(status.activeGame);
    learn.setStats(status.categories);
}

void LearnRoad::unreadableStatus() {
    LearnManager::instance().setGameID({});
}

void LearnRoad::round(const QJsonObject& answer) {
    const QList<Question*> questions =
        RoundQuestions::readAll(field(answer, "questions").toArray(), QUESTIONS_PER_ROUND);
    if (questions.size() < QUESTIONS_PER_ROUND) {
        qDeleteAll(questions);
        return;  // a round that cannot be played: no screen
    }
    CategoryManager::instance().checkCategory(
        ServiceValue::text(field(answer, "categorie_id")),
        ServiceValue::text(field(answer, "categorie_name")),
        ServiceValue::toUint32(field(answer, "categorie_photo_id")),
        ServiceValue::text(field(answer, "sponsorname")),
        ServiceValue::toUint32(field(answer, "sponsorphoto_id")));
    auto* round = new DuelRound();
    round->setId(ServiceValue::toUint32(field(answer, "learnround_id")));
    round->setCategory(ServiceValue::toInt32(field(answer, "categorie_id")));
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
