#include "social/PlayerSearch.h"

#include "core/Configuration.h"
#include "platform/SingleInstance.h"

namespace zanfolino {

PlayerSearch& PlayerSearch::instance() {
    return SingleInstance<PlayerSearch>::get();
}

void PlayerSearch::applyResults(const QVariantList& players) {
    Configuration::instance().setSearchResults(players);
    emit resultsArrived();
}

}  // namespace zanfolino
