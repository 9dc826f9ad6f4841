#include "duel/GamesTable.h"

namespace zanfolino {

GamesTable::Game* GamesTable::find(const QString& gameId) {
    const auto it = _index.constFind(gameId);
    return it == _index.constEnd() ? nullptr : &_games[*it];
}

const GamesTable::Game* GamesTable::find(const QString& gameId) const {
    const auto it = _index.constFind(gameId);
    return it == _index.constEnd() ? nullptr : &_games[*it];
}

GamesTable::Round* GamesTable::findRound(Game& game, quint32 roundId) {
    for (Round& round : game.rounds) {
        if (round.id == roundId) {
            return &round;
        }
    }
    return nullptr;
}

bool GamesTable::hasGame(const QString& gameId) const {
    const Game* game = find(gameId);
    return game != nullptr && !game->removed;
}

bool GamesTable::addGame(const QString& gameId) {
    if (gameId.isEmpty()) {
        return false;
    }
    if (Game* game = find(gameId)) {
        if (!game->removed) {
            return false;
        }
        game->removed = false;
        game->rounds.clear();
        return true;
    }
    _index.insert(gameId, _games.size());
    _games.append(Game{gameId, false, {}});
    return true;
}

bool GamesTable::addRound(const QString& gameId, quint32 roundId) {
    addGame(gameId);
    Game* game = find(gameId);
    if (game == nullptr || findRound(*game, roundId) != nullptr) {
        return false;
    }
    game->rounds.append(Round{roundId, {}});
    return true;
}

QList<qint32> GamesTable::round(const QString& gameId, quint32 roundId) const {
    const Game* game = find(gameId);
    if (game == nullptr || game->removed) {
        return {};
    }
    for (const Round& round : game->rounds) {
        if (round.id == roundId) {
            return round.answers;
        }
    }
    return {};
}

bool GamesTable::appendAnswer(const QString& gameId, quint32 roundId, qint32 answer) {
    addRound(gameId, roundId);
    Game* game = find(gameId);
    if (game == nullptr) {
        return false;
    }
    findRound(*game, roundId)->answers.append(answer);
    return true;
}

void GamesTable::removeGame(const QString& gameId) {
    if (gameId.isEmpty()) {
        return;
    }
    if (Game* game = find(gameId)) {
        game->removed = true;
        game->rounds.clear();
        return;
    }
    _index.insert(gameId, _games.size());
    _games.append(Game{gameId, true, {}});
}

void GamesTable::appendGame(Game game) {
    if (game.id.isEmpty()) {
        return;
    }
    if (Game* known = find(game.id)) {
        *known = std::move(game);
        return;
    }
    _index.insert(game.id, _games.size());
    _games.append(std::move(game));
}

}  // namespace zanfolino
