#include "duel/RandomSearch.h"

#include "account/Player.h"
#include "core/DialogManager.h"
#include "duel/Duel.h"
#include "duel/DuelRequests.h"
#include "platform/SingleInstance.h"

namespace zanfolino {

RandomSearch& RandomSearch::instance() {
    return SingleInstance<RandomSearch>::get();
}

bool RandomSearch::isSearch(const Duel& duel) {
    return duel.isChallange() && (duel.opponent() == nullptr || duel.opponent()->id() == 0);
}

void RandomSearch::offerCancel() {
    DialogManager::instance().askDialog(CANCEL_QUESTION, [](bool yes) {
        if (yes) {
            DuelRequests::instance().cancelRandomSearch();
        }
    });
}

void RandomSearch::cancelled() {
    DuelRequests::instance().loadActiveGames();
}

}  // namespace zanfolino
