#include "learn/LearnManager.h"

#include "platform/SingleInstance.h"

namespace zanfolino {

LearnManager& LearnManager::instance() {
    return SingleInstance<LearnManager>::get();
}

LearnManager::LearnManager() = default;

void LearnManager::setGameId(const QString& id) {
    if (id == _gameId) {
        return;
    }
    const bool wasActive = active();
    _gameId = id;
    emit gameIdChanged();
    if (active() != wasActive) {
        emit activeChanged();
    }
}

void LearnManager::setActiveRound(DuelRound* round) {
    if (round == _activeRound) {
        return;
    }
    DuelRound* old = _activeRound;
    if (round != nullptr) {
        round->setParent(this);
    }
    _activeRound = round;
    emit activeRoundChanged();
    if (old != nullptr) {
        old->deleteLater();  // a screen may still hold it in this event
    }
}

void LearnManager::setStats(const QVariantList& categories) {
    QList<LearnStat> rows;
    for (const QVariant& entry : categories) {
        rows.append(LearnStat::fromEntry(entry.toMap()));
    }
    if (rows == _stats.rows()) {
        return;
    }
    _stats.replace(std::move(rows));
    emit statsChanged();
}

}  // namespace zanfolino
