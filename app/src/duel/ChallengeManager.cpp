#include "duel/ChallengeManager.h"

#include "core/DialogManager.h"
#include "core/ViewHandler.h"
#include "duel/DuelRequests.h"
#include "net/AnswerReader.h"
#include "platform/SingleInstance.h"

#include <algorithm>

namespace zanfolino {

namespace {
const QString kOpponendId = QStringLiteral("opponend_id");

// The challenger's id for comparing entries: 12 and "12" are the same, a missing id is none.
std::optional<QString> challengerOf(const QJsonObject& entry) {
    const QJsonValue id = entry.value(kOpponendId);
    if (AnswerField(id).isMissing()) {
        return std::nullopt;
    }
    return AnswerField(id).text();
}
}  // namespace

ChallengeManager& ChallengeManager::instance() {
    return SingleInstance<ChallengeManager>::get();
}

QString ChallengeManager::questionText(const QString& username) {
    return QStringLiteral("Du wurdest von ") + username +
           QStringLiteral(" herausgefordert. Willst du die Herausforderung annehmen?");
}

void ChallengeManager::addChallenge(const QJsonObject& entry) {
    const auto challenger = challengerOf(entry);
    if (std::any_of(_queue.cbegin(), _queue.cend(), [&](const QJsonObject& queued) {
            return challengerOf(queued) == challenger;
        })) {
        return;
    }
    _queue.append(entry);
    if (_queue.size() == 1) {
        emit emptyChanged();
    }
}

void ChallengeManager::checkChallenges() {
    if (_queue.isEmpty()) {
        return;
    }
    // A question on its clock is not covered: the question waits until it is left.
    if (ViewHandler::instance().navigator()->deferWhileUndisturbed(this,
                                                                   [this] { checkChallenges(); })) {
        return;
    }
    auto& dialogs = DialogManager::instance();
    dialogs.clear();
    dialogs.askDialog(
        QUESTION_TITLE, [this](bool accepted) { challengeResponse(accepted); },
        questionText(AnswerField(_queue.first().value(QLatin1String("username"))).text()));
}

void ChallengeManager::challengeResponse(bool accepted) {
    if (_queue.isEmpty()) {
        return;
    }
    const QJsonObject entry = _queue.takeFirst();
    if (_queue.isEmpty()) {
        emit emptyChanged();
    }
    DuelRequests::instance().respondChallenge(
        AnswerField(entry.value(QLatin1String("game_id"))).text(), accepted);
}

void ChallengeManager::applyChallengeResponse() {
    if (empty()) {
        DuelRequests::instance().loadActiveGames();
    } else {
        checkChallenges();
    }
}

}  // namespace zanfolino
