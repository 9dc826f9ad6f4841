#pragma once

#include <array>
#include <cstdint>

namespace zanfolino::server::rules {

using PlayerId = std::int64_t;    // an account's id; 0 is nobody
using CategoryId = std::int64_t;  // 0 is no category
using QuestionId = std::int64_t;
using Millis = std::int64_t;  // milliseconds since 1970-01-01 UTC, passed in by the caller

inline constexpr int kQuestionsPerRound = 3;
inline constexpr int kAnswersPerQuestion = 4;
// An answer number: 1 to 4 names one of a question's answers in the order the service lists
// them; kNoAnswer is a question left unanswered (its time ran out).
inline constexpr int kNoAnswer = -1;
// A round's points for a side that has not played it yet.
inline constexpr int kNotPlayed = -1;

inline constexpr Millis kDayMs = 24LL * 60 * 60 * 1000;

// One answer number per question of a round, in question order.
using Answers = std::array<int, kQuestionsPerRound>;

// A question as a round needs it: which one, and the number of its correct answer (1 to 4).
struct RoundQuestion {
    QuestionId id = 0;
    int correctAnswer = 0;
    bool operator==(const RoundQuestion&) const = default;
};
using RoundQuestions = std::array<RoundQuestion, kQuestionsPerRound>;

// The service's settings that the rules depend on.
struct Settings {
    int rounds = 6;                 // rounds per duel
    int questionTimeS = 20;         // seconds per question
    Millis answerGraceMs = 30'000;  // added to a round's time before its answers count as late
    Millis challengeExpiryMs = 7 * kDayMs;  // an unanswered challenge or search vanishes then
    Millis moveTimeoutMs = 7 * kDayMs;      // a duel whose active player waits that long is lost
    // Duels between the same two players whose win or draw counts for the highscore, per UTC
    // day (by the moment they end); the later ones of the day count their right answers only.
    int pairResultsPerDay = 3;
};

}  // namespace zanfolino::server::rules
