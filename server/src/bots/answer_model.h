#pragma once

#include <cstdint>
#include <random>

#include "rules/types.h"
#include "storage/bot_store.h"

namespace zanfolino::server {

// How a computer player answers a question: right as often as the players who were asked it
// before, or, where fewer than kMinPlays of them were, as often as its own skill says. A wrong
// answer is one of the other three, or now and then none at all: it lets the clock run out.
// Pure: the random engine is given.
class AnswerModel {
public:
    // Below this many stored plays a question's record says too little.
    static constexpr std::int64_t kMinPlays = 10;
    // Of the wrong answers, this share are none (the time ran out).
    static constexpr double kTimeoutShare = 0.15;

    // The chance of a right answer for a question with `record`, for a bot of `skillPerMille`.
    static double rightChance(const AnswerRecord& record, int skillPerMille);

    // The answer number (1 to 4, or rules::kNoAnswer) to a question whose right answer is
    // `correct`.
    static int answer(double rightChance, int correct, std::mt19937_64& random);
};

}  // namespace zanfolino::server
