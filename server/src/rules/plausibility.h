#pragma once

#include <cstddef>
#include <cstdint>

#include "rules/state.h"
#include "rules/types.h"

// Whether a player's answers look like a human's. The correct answers travel with the questions
// (the app marks and journals answers offline), so a modified client could answer everything
// right at once; the service cannot stop that, but it knows when it handed a round out and when
// the answers came, and how others did on the same questions. What looks implausible is
// flagged; flagged players do not count for the highscore until an operator clears them.
namespace zanfolino::server::rules {

// Three right answers within this time from the first hand-out: faster than anyone reads three
// questions and their four answers each.
inline constexpr Millis kFastestRoundMs = 1500;

// The side's play of the round, just applied, is three right answers arriving faster than
// kFastestRoundMs after the questions were first handed out.
bool implausiblyFast(const RoundState& round, std::size_t side);

// How the players did on one question so far.
struct QuestionRecord {
    std::int64_t answered = 0;
    std::int64_t correct = 0;
    bool operator==(const QuestionRecord&) const = default;
};

// One player's right answers against what the players reached on the same questions.
//
// The test: one-sided binomial z-test, by the normal approximation of the sum of his answers.
// For each answer on a question that at least kMinQuestionAnswers answers had reached before,
// p is the players' share of right answers on it ((correct + 1) / (answered + 2)), and the
// hypothesis is that he answers it right with at most q = p + (1 - p) / 2: he knows half of
// what the others miss, far above them already. z = (right - sum q) / sqrt(sum q (1 - q)).
// With at least kMinCheckedAnswers such answers (30 rounds) and z >= kFlagZ (chance about 3 in
// 100,000 for a player within the hypothesis) he is flagged.
struct ShareCheck {
    std::int64_t answers = 0;  // answers counted by the test
    std::int64_t correct = 0;  // of them right
    double expected = 0;       // sum of q
    double variance = 0;       // sum of q (1 - q)
    bool operator==(const ShareCheck&) const = default;
};

inline constexpr std::int64_t kMinQuestionAnswers = 10;
inline constexpr std::int64_t kMinCheckedAnswers = 90;
inline constexpr double kFlagZ = 4.0;

// Adds one answer on a question with `record` (as it was before this answer) to the check;
// nothing when the question has too few answers yet.
void addAnswer(ShareCheck& check, const QuestionRecord& record, bool right);
// The check's z value, 0 without variance.
double zScore(const ShareCheck& check);
// Enough answers counted and z at least kFlagZ.
bool implausibleShare(const ShareCheck& check);

}  // namespace zanfolino::server::rules
