/*
 * Turns duels into a ranked highscore: tallyOf reduces a duel to one player's counts, scoreOf
 * weighs the counts, and rankByScore orders the scores into the list that rankOf searches. Tallies
 * add and subtract field by field, so a changed duel can be booked as a difference.
 */
#include "rules/score.h"

#include <algorithm>

#include "rules/duel.h"

namespace zanfolino::server::rules {

ScoreTally& ScoreTally::operator+=(const ScoreTally& other) {
    correctAnswers += other.correctAnswers;
    won += other.won;
    drawn += other.drawn;
    lost += other.lost;
    return *this;
}

ScoreTally& ScoreTally::operator-=(const ScoreTally& other) {
    correctAnswers -= other.correctAnswers;
    won -= other.won;
    drawn -= other.drawn;
    lost -= other.lost;
    return *this;
}

ScoreTally tallyOf(const DuelState& duel, PlayerId player) {
    ScoreTally tally;
    const auto side = sideOf(duel, player);
    // Player 0 never has a side, so the 0 that outcomeOf leaves as winner and loser of a draw
    // cannot match player further down.
    if (!side) {
        return tally;
    }
    for (const RoundState& round : duel.rounds) {
        tally.correctAnswers += std::max(0, roundPoints(round, *side));
    }
    const Outcome outcome = outcomeOf(duel);
    if (outcome.finished) {
        // A result that does not count leaves the duel's right answers only.
        const bool counts = duel.resultCounts && resultEarned(duel);
        tally.won += counts && outcome.winner == player ? 1 : 0;
        // A loss is tallied even when the result does not count; scoreOf gives it no weight.
        tally.lost += outcome.loser == player ? 1 : 0;
        tally.drawn += counts && outcome.draw ? 1 : 0;
    }
    return tally;
}

std::int64_t scoreOf(const ScoreTally& tally) {
    // With 20 right answers, 2 wins and 1 draw this is 20 + 20 + 5 = 45.
    return tally.correctAnswers * kPointsPerCorrectAnswer + tally.won * kPointsPerWin +
           tally.drawn * kPointsPerDraw;
}

std::vector<RankedEntry> rankByScore(std::span<const ScoreEntry> entries) {
    std::vector<RankedEntry> ranked;
    ranked.reserve(entries.size());
    for (const ScoreEntry& entry : entries) {
        ranked.push_back(RankedEntry{entry.player, entry.score, 0});
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const RankedEntry& a, const RankedEntry& b) { return a.score > b.score; });
    for (std::size_t i = 0; i < ranked.size(); ++i) {
        // Equal scores must already be neighbours here. Copying the rank from the entry before
        // carries it through a longer tie: 50, 50, 50, 40 rank 1, 1, 1, 4.
        const bool tied = i > 0 && ranked[i].score == ranked[i - 1].score;
        ranked[i].rank = tied ? ranked[i - 1].rank : static_cast<std::int64_t>(i) + 1;
    }
    return ranked;
}

std::int64_t rankOf(std::span<const RankedEntry> ranked, PlayerId player) {
    const auto it = std::find_if(ranked.begin(), ranked.end(),
                                 [&](const RankedEntry& entry) { return entry.player == player; });
    return it == ranked.end() ? 0 : it->rank;
}

}  // namespace zanfolino::server::rules
