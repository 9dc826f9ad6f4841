#pragma once

#include "rules/types.h"

// Checks of input shared by duel and learn rounds; internal to the rules library.
namespace zanfolino::server::rules::detail {

// Every answer is 1 to 4 or kNoAnswer.
bool validAnswers(const Answers& answers);
// A category id and three distinct questions, each with a correct answer from 1 to 4.
bool wellFormedRound(CategoryId category, const RoundQuestions& questions);

}  // namespace zanfolino::server::rules::detail
