#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "rules/learn.h"

namespace zanfolino::server {

// A learn game as the storage keeps it: the rules' state with the ids of the game and of its
// rounds, and the state as it was loaded, so that saving writes only what changed.
struct StoredLearnGame {
    std::int64_t id = 0;  // 0 until saved the first time
    rules::LearnGame game;
    std::vector<std::int64_t> roundIds;  // of game.rounds, in order; rounds added since have none

    rules::LearnGame loaded;  // for the store alone
};

// The players' learn games, their rounds, and the statistics per player and category. Used
// inside a storage transaction.
class LearnStore {
public:
    virtual ~LearnStore() = default;

    // The player's running learn game (there is at most one).
    virtual std::optional<StoredLearnGame> running(std::int64_t accountId) = 0;
    virtual std::optional<StoredLearnGame> byId(std::int64_t gameId) = 0;
    // The game that holds the round; the round is game.rounds[index] with roundIds[index] == id.
    virtual std::optional<StoredLearnGame> byRound(std::int64_t roundId) = 0;
    // Writes a new game (id 0, which gets its id) or what changed in a loaded one: the end, the
    // answers, the rounds added, whose ids are appended to roundIds. A second running game of
    // a player is a fault (std::logic_error); the callers look for the running one first.
    virtual void save(StoredLearnGame& game) = 0;

    // The player's statistics per category, over every learn round ever answered.
    virtual rules::LearnStats stats(std::int64_t accountId) = 0;
    // Adds to them, e.g. the figures of a round just answered.
    virtual void addToStats(std::int64_t accountId, const rules::LearnStats& more) = 0;
};

}  // namespace zanfolino::server
