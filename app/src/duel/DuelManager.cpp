#include "duel/DuelManager.h"

#include "platform/PropertyChange.h"
#include "platform/SingleInstance.h"

namespace zanfolino {

DuelManager& DuelManager::instance() {
    return SingleInstance<DuelManager>::get();
}

void DuelManager::setRoundTime(int seconds) {
    assignChanged(_roundTime, seconds, [this] { emit roundTimeChanged(); });
}

void DuelManager::setMaxRounds(int rounds) {
    assignChanged(_maxRounds, rounds, [this] { emit maxRoundsChanged(); });
}

void DuelManager::flush() {}

}  // namespace zanfolino
