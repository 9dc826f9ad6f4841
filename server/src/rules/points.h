#pragma once

#include <array>
#include <cstddef>

#include "rules/state.h"
#include "rules/types.h"

namespace zanfolino::server::rules {

// The round from a side's view.
enum class RoundResult { Open, Won, Lost, Drawn };

// The answers that count: as sent, or all kNoAnswer when late.
Answers countedAnswers(const RoundPlay& play);
// Per question, whether the side's counted answer is the correct one (all false until played).
std::array<bool, kQuestionsPerRound> correctness(const RoundState& round, std::size_t side);
// The side's correct answers, 0 to 3, or kNotPlayed.
int roundPoints(const RoundState& round, std::size_t side);
// The round from the side's view: Open until both sides have played it.
RoundResult roundResult(const RoundState& round, std::size_t side);
// Whether the side may not yet see the other side's result of the round: the duel runs, the
// other side has played the round and this side has still to play it (the opponent's points
// and marks would tell him what he has to beat).
bool opponentResultWithheld(const DuelState& duel, std::size_t round, std::size_t side);
// The sums of the rounds' points per side, a round not played counting 0.
std::array<int, 2> duelPoints(const DuelState& duel);

struct Outcome {
    bool finished = false;
    FinishReason reason = FinishReason::None;
    PlayerId winner = 0;  // 0 while running and for a draw
    PlayerId loser = 0;
    bool draw = false;
    std::array<int, 2> points{};  // duelPoints
    bool operator==(const Outcome&) const = default;
};
// Played to the end: more points win, equal points are a draw. Surrendered or timed out: lost
// for the player who gave up, whatever the points.
Outcome outcomeOf(const DuelState& duel);

}  // namespace zanfolino::server::rules
