#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <unordered_set>
#include <vector>

#include "rules/result.h"
#include "rules/types.h"

namespace zanfolino::server::rules {

// One round of a learn game: three questions of one category, played alone.
struct LearnRound {
    CategoryId category = 0;
    RoundQuestions questions{};
    bool answered = false;
    Answers answers{};
    bool operator==(const LearnRound&) const = default;
};

// A player's learn game; the storage loads and saves it whole. A player has at most one running.
struct LearnGame {
    PlayerId player = 0;
    bool running = true;
    Millis startedMs = 0;
    Millis endedMs = 0;
    std::vector<LearnRound> rounds;
    bool operator==(const LearnGame&) const = default;
};

// A new learn game; LearnGameRunning when the player has one running already (that one goes on
// instead).
Result<LearnGame> startLearnGame(PlayerId player, bool hasRunningGame, Millis now);
// The last round while it waits for its answers: the one to hand out again instead of a new one.
std::optional<std::size_t> openLearnRound(const LearnGame& game);
// The next round of a running game, once the previous one is answered; its category is drawn
// with drawCategories(…, 1, …), its questions with drawQuestions, passing the game's questions
// (questionsOf) among the recently seen ones: a long game repeats questions only once a category
// has run out. Answers the new round's index. NotAPlayer, LearnGameEnded, LearnRoundOpen,
// InvalidQuestions.
Result<std::size_t> addLearnRound(LearnGame& game, PlayerId player, CategoryId category,
                                  const RoundQuestions& questions);
// The answers of a round, counted once: a resent identical set answers AlreadyApplied, even
// after the game ended. NotAPlayer, NoSuchRound, InvalidAnswer, AnswersDiffer, LearnGameEnded.
Result<Change> answerLearnRound(LearnGame& game, PlayerId player, std::size_t round,
                                const Answers& answers);
// Ends the game; an unanswered last round counts nothing. Ending again answers AlreadyApplied.
// NotAPlayer.
Result<Change> endLearnGame(LearnGame& game, PlayerId player, Millis now);

// The questions the game has asked so far.
std::unordered_set<QuestionId> questionsOf(const LearnGame& game);
// The round's correct answers, 0 to 3, or kNotPlayed while unanswered.
int learnRoundPoints(const LearnRound& round);

struct CategoryStats {
    std::int64_t correct = 0;    // number_correct
    std::int64_t questions = 0;  // number_questions
    bool operator==(const CategoryStats&) const = default;
};
using LearnStats = std::map<CategoryId, CategoryStats>;

// Adds an answered round to the statistics of its category; an unanswered one adds nothing.
void addToStats(LearnStats& stats, const LearnRound& round);
// The statistics of all answered rounds of the games.
LearnStats learnStats(std::span<const LearnGame> games);

}  // namespace zanfolino::server::rules
