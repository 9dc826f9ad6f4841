#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "rules/points.h"
#include "rules/state.h"
#include "rules/types.h"

namespace zanfolino::server::rules {

inline constexpr std::int64_t kPointsPerCorrectAnswer = 1;
inline constexpr std::int64_t kPointsPerWin = 10;
inline constexpr std::int64_t kPointsPerDraw = 5;

// What one player's duels add to his highscore.
struct ScoreTally {
    std::int64_t correctAnswers = 0;  // in every round he has played, running duels included
    std::int64_t won = 0;
    std::int64_t drawn = 0;
    std::int64_t lost = 0;
    ScoreTally& operator+=(const ScoreTally& other);
    // What a change of a duel adds: tallyOf(after) - tallyOf(before).
    ScoreTally& operator-=(const ScoreTally& other);
    bool operator==(const ScoreTally&) const = default;
};

// The player's share of one duel; nothing for a player who takes no part. A win or draw counts
// only when the duel's result counts (resultEarned and DuelState::resultCounts).
ScoreTally tallyOf(const DuelState& duel, PlayerId player);
// 1 per correct answer, 10 per duel won, 5 per draw.
std::int64_t scoreOf(const ScoreTally& tally);

struct ScoreEntry {
    PlayerId player = 0;
    std::int64_t score = 0;
};

struct RankedEntry {
    PlayerId player = 0;
    std::int64_t score = 0;
    std::int64_t rank = 0;  // from 1
    bool operator==(const RankedEntry&) const = default;
};

// The entries by score, highest first; equal scores share the better rank (100, 90, 90, 80 rank
// 1, 2, 2, 4) and keep their given order.
std::vector<RankedEntry> rankByScore(std::span<const ScoreEntry> entries);
// The player's rank in a ranked list, 0 when he is not in it.
std::int64_t rankOf(std::span<const RankedEntry> ranked, PlayerId player);

}  // namespace zanfolino::server::rules
