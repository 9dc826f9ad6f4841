/*
 * Derives points and outcomes from the stored plays without changing them. Lateness enters in
 * countedAnswers; correctness compares what is left with the right answers, and roundPoints counts
 * the matches. roundResult and duelPoints both rest on that count, and outcomeOf takes its points
 * from duelPoints.
 */
#include "rules/points.h"

#include <algorithm>

namespace zanfolino::server::rules {

Answers countedAnswers(const RoundPlay& play) {
    return play.late ? Answers{kNoAnswer, kNoAnswer, kNoAnswer} : play.sent;
}

std::array<bool, kQuestionsPerRound> correctness(const RoundState& round, std::size_t side) {
    std::array<bool, kQuestionsPerRound> correct{};
    if (side >= round.plays.size() || !round.plays[side].played) {
        return correct;
    }
    const Answers counted = countedAnswers(round.plays[side]);
    for (std::size_t q = 0; q < correct.size(); ++q) {
        correct[q] = counted[q] == round.questions[q].correctAnswer;
    }
    return correct;
}

int roundPoints(const RoundState& round, std::size_t side) {
    if (side >= round.plays.size() || !round.plays[side].played) {
        return kNotPlayed;
    }
    const auto correct = correctness(round, side);
    return static_cast<int>(std::count(correct.begin(), correct.end(), true));
}

RoundResult roundResult(const RoundState& round, std::size_t side) {
    const int own = roundPoints(round, side);
    // A side above 1 is clamped first, since 1 - side would wrap around in the unsigned type. The
    // round is Open for such a side anyway, as its own points are kNotPlayed.
    const int other = roundPoints(round, 1 - std::min<std::size_t>(side, 1));
    if (own == kNotPlayed || other == kNotPlayed) {
        return RoundResult::Open;
    }
    if (own == other) {
        return RoundResult::Drawn;
    }
    return own > other ? RoundResult::Won : RoundResult::Lost;
}

bool opponentResultWithheld(const DuelState& duel, std::size_t round, std::size_t side) {
    // The test of side has to come before 1 - side is used as an index below.
    if (duel.phase != DuelPhase::Running || round >= duel.rounds.size() || side > 1) {
        return false;
    }
    const RoundState& state = duel.rounds[round];
    return !state.plays[side].played && state.plays[1 - side].played;
}

std::array<int, 2> duelPoints(const DuelState& duel) {
    std::array<int, 2> points{};
    for (const RoundState& round : duel.rounds) {
        for (std::size_t side = 0; side < points.size(); ++side) {
            // kNotPlayed is -1 and would take a point off the sum: rounds of 2, 3 and not played
            // add up to 5, not 4.
            points[side] += std::max(0, roundPoints(round, side));
        }
    }
    return points;
}

Outcome outcomeOf(const DuelState& duel) {
    Outcome outcome;
    outcome.points = duelPoints(duel);
    if (duel.phase != DuelPhase::Finished) {
        return outcome;
    }
    outcome.finished = true;
    outcome.reason = duel.finishReason;
    // Giving up is decided before the points are compared, so a player who surrenders at 12 to 5
    // still loses. gaveUp has to be one of the two players, or opponentOf gives 0 as the winner.
    if (duel.finishReason == FinishReason::Surrendered ||
        duel.finishReason == FinishReason::TimedOut) {
        outcome.loser = duel.gaveUp;
        outcome.winner = opponentOf(duel, duel.gaveUp);
    } else if (outcome.points[0] == outcome.points[1]) {
        outcome.draw = true;
    } else {
        const std::size_t winner = outcome.points[0] > outcome.points[1] ? 0 : 1;
        outcome.winner = duel.players[winner];
        outcome.loser = duel.players[1 - winner];
    }
    return outcome;
}

}  // namespace zanfolino::server::rules
