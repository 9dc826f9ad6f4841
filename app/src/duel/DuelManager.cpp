#include "duel/DuelManager.h"

#include "platform/SingleInstance.h"

namespace zanfolino {

DuelManager& DuelManager::instance() {
    return SingleInstance<DuelManager>::get();
}

void DuelManager::setRoundTime(int seconds) {
    if (_roundTime == seconds) {
        return;
    }
    _roundTime = seconds;
    emit roundTimeChanged();
}

void DuelManager::setMaxRounds(int rounds) {
    if (_maxRounds == rounds) {
        return;
    }
    _maxRounds = rounds;
    emit maxRoundsChanged();
}

void DuelManager::flush() {}

}  // namespace zanfolino
