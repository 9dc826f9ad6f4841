#include "social/PlayerSearch.h"

#include "platform/PropertyChange.h"
#include "platform/SingleInstance.h"

namespace zanfolino {

PlayerSearch& PlayerSearch::instance() {
    return SingleInstance<PlayerSearch>::get();
}

void PlayerSearch::applyResults(const QVariantList& players) {
    setResults(players);
    emit resultsArrived();
}

void PlayerSearch::clear() {
    setResults({});
}

void PlayerSearch::setResults(const QVariantList& players) {
    assignChanged(_results, players, [this] { emit resultsChanged(); });
}

}  // namespace zanfolino
