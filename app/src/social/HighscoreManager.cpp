#include "social/HighscoreManager.h"

#include "core/ViewHandler.h"
#include "media/SoundManager.h"
#include "platform/PropertyChange.h"
#include "platform/SingleInstance.h"
#include "social/HighscoreView.h"

#include <algorithm>

namespace zanfolino {

HighscoreManager& HighscoreManager::instance() {
    return SingleInstance<HighscoreManager>::get();
}

HighscoreManager::HighscoreManager() = default;

void HighscoreManager::apply(const HighscoreAnswer& answer) {
    assignChanged(_total, answer.totalPlayers, [this] { emit totalChanged(); });
    assignChanged(_rank, answer.ownRank, [this] { emit rankChanged(); });

    QList<HighscoreAnswer::Entry> entries = answer.top50;
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.rank < b.rank; });
    QList<Player*> players;
    players.reserve(entries.size());
    for (const auto& entry : entries) {
        auto* player = new Player();
        player->setRank(static_cast<qint32>(std::clamp(entry.rank, 0.0, 2147483647.0)));
        player->setScore(entry.score);  // capped by the player
        player->setName(entry.username);
        player->setId(entry.playerId);
        player->setAvatar(entry.avatarId);
        players.append(player);
    }
    _toplist.replace(std::move(players));
    emit toplistChanged();
}

void HighscoreManager::showHighscore(const HighscoreAnswer& answer) {
    apply(answer);
    SoundManager::instance().play(SoundManager::GAME);
    ViewHandler::instance().navigator()->push<HighscoreView>();
}

}  // namespace zanfolino
