#include "duel/SentChallenges.h"

#include "core/DialogManager.h"
#include "duel/DuelRequests.h"
#include "platform/SingleInstance.h"

namespace zanfolino {

SentChallenges& SentChallenges::instance() {
    return SingleInstance<SentChallenges>::get();
}

void SentChallenges::challenge(const QString& opponentId, const QString& name) {
    _names.insert(opponentId, name);
    DuelRequests::instance().startGame(opponentId);
}

void SentChallenges::confirmed(const QString& opponentId) {
    const auto found = _names.constFind(opponentId);
    if (found == _names.constEnd()) {
        return;
    }
    DialogManager::instance().toast(*found + CHALLENGED);
    _names.erase(found);
}

}  // namespace zanfolino
