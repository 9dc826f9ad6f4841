#pragma once

#include <span>
#include <unordered_set>
#include <vector>

#include "rules/random.h"
#include "rules/result.h"
#include "rules/state.h"
#include "rules/types.h"

namespace zanfolino::server::rules {

// Up to `count` distinct categories of `playable` (those with enough questions), in random
// order: never one twice, fewer only when fewer exist. NotEnoughCategories when there is none.
Result<std::vector<CategoryId>> drawCategories(std::span<const CategoryId> playable,
                                               std::size_t count, Random& random);

// Three distinct questions of one category's `candidates` for a round: never one of
// `alreadyAsked` (the duel's or learn game's questions so far); questions of `recentlySeen`
// (seen by either player in their last duels) only when too few others are left.
// NotEnoughQuestions when fewer than three remain.
Result<std::array<QuestionId, kQuestionsPerRound>> drawQuestions(
    std::span<const QuestionId> candidates, const std::unordered_set<QuestionId>& alreadyAsked,
    const std::unordered_set<QuestionId>& recentlySeen, Random& random);

// The questions the duel's rounds have asked so far.
std::unordered_set<QuestionId> questionsOf(const DuelState& duel);

}  // namespace zanfolino::server::rules
