#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "rules/types.h"

namespace zanfolino::server::rules {

// A duel's life: a search for a random opponent or a challenge, then running, then finished.
// Declined and expired challenges and searches are not a phase: the storage removes them.
enum class DuelPhase { Seeking, Challenged, Running, Finished };

enum class FinishReason { None, Played, Surrendered, TimedOut };

// One side's part in one round.
struct RoundPlay {
    std::optional<Millis> servedMs;  // when the questions were first handed out to this side
    bool played = false;
    bool late = false;  // the answers arrived after the deadline and count as none
    Millis playedMs = 0;
    Answers sent{};  // the answers as they arrived; a resent set is compared with these
    std::optional<Millis> resumedMs;  // the one hand-out again that extends the deadline
    bool operator==(const RoundPlay&) const = default;
};

struct RoundState {
    CategoryId category = 0;  // 0 until the round's first player chooses it
    RoundQuestions questions{};
    std::array<RoundPlay, 2> plays{};  // by side, as DuelState::players
    bool operator==(const RoundState&) const = default;
};

// Everything the rules know of one duel; the storage loads and saves it whole.
struct DuelState {
    DuelPhase phase = DuelPhase::Challenged;
    // Side 0 opens round 1: the challenger, or the player who sought a random opponent first.
    // Side 1 is 0 while a search waits.
    std::array<PlayerId, 2> players{};
    Millis createdMs = 0;
    Millis updatedMs = 0;            // the last move; the move timeout counts from here
    std::vector<RoundState> rounds;  // Settings::rounds entries once the duel runs
    FinishReason finishReason = FinishReason::None;
    PlayerId gaveUp = 0;  // who surrendered or timed out
    // Whether its win or draw counts for the highscore: decided when it ends (settleResult).
    bool resultCounts = true;
    bool operator==(const DuelState&) const = default;
};

// What a start request needs to know of one of the requesting player's duels.
struct DuelLink {
    DuelPhase phase = DuelPhase::Challenged;
    std::array<PlayerId, 2> players{};
};
DuelLink linkOf(const DuelState& duel);

// --- Who is who

// 0 or 1, or nothing for a player who takes no part.
std::optional<std::size_t> sideOf(const DuelState& duel, PlayerId player);
// The other player, 0 for a player who takes no part (or while a search waits).
PlayerId opponentOf(const DuelState& duel, PlayerId player);

// --- Turns
//
// Round k (from 0) is opened by side k % 2, who chooses its category and plays it first; then
// the other side plays it. So the plays run: side 0 round 0, side 1 round 0, side 1 round 1,
// side 0 round 1, side 0 round 2, ... and the duel is finished once the last round is played
// by both.

// Whose move it is: 0 unless the duel runs.
PlayerId activePlayer(const DuelState& duel);
// The round to be played now (from 0): nothing unless the duel runs.
std::optional<std::size_t> roundOnTurn(const DuelState& duel);
// The player who has to play the round now: the active player for the round on turn, else 0.
PlayerId roundStatus(const DuelState& duel, std::size_t round);
// The side that chooses the round's category and plays it first.
std::size_t openingSide(std::size_t round);
bool isFinished(const DuelState& duel);

}  // namespace zanfolino::server::rules
