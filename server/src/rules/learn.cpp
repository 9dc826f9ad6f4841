#include "rules/learn.h"

#include <algorithm>

#include "rules/checks.h"

namespace zanfolino::server::rules {
Result<LearnGame> startLearnGame(PlayerId player, bool hasRunningGame, Millis now) {
    if (hasRunningGame) {
        return Error::LearnGameRunning;
    }
    LearnGame game;
    game.player = player;
    game.startedMs = now;
    return game;
}

std::optional<std::size_t> openLearnRound(const LearnGame& game) {
    if (!game.running || game.rounds.empty() || game.rounds.back().answered) {
        return std::nullopt;
    }
    return game.rounds.size() - 1;
}

Result<std::size_t> addLearnRound(LearnGame& game, PlayerId player, CategoryId category,
                                  const RoundQuestions& questions) {
    if (player != game.player) {
        return Error::NotAPlayer;
    }
    if (!game.running) {
        return Error::LearnGameEnded;
    }
    if (openLearnRound(game)) {
        return Error::LearnRoundOpen;
    }
    if (!detail::wellFormedRound(category, questions)) {
        return Error::InvalidQuestions;
    }
    game.rounds.push_back(LearnRound{category, questions, false, {}});
    return game.rounds.size() - 1;
}

Result<Change> answerLearnRound(LearnGame& game, PlayerId player, std::size_t round,
                                const Answers& answers) {
    if (player != game.player) {
        return Error::NotAPlayer;
    }
    if (round >= game.rounds.size()) {
        return Error::NoSuchRound;
    }
    if (!detail::validAnswers(answers)) {
        return Error::InvalidAnswer;
    }
    LearnRound& state = game.rounds[round];
    if (state.answered) {
        return state.answers == answers ? Result<Change>(Change::AlreadyApplied)
                                        : Result<Change>(Error::AnswersDiffer);
    }
    if (!game.running) {
        return Error::LearnGameEnded;
    }
    state.answered = true;
    state.answers = answers;
    return Change::Applied;
}

Result<Change> endLearnGame(LearnGame& game, PlayerId player, Millis now) {
    if (player != game.player) {
        return Error::NotAPlayer;
    }
    if (!game.running) {
        return Change::AlreadyApplied;
    }
    game.running = false;
    game.endedMs = now;
    return Change::Applied;
}

std::unordered_set<QuestionId> questionsOf(const LearnGame& game) {
    std::unordered_set<QuestionId> asked;
    for (const LearnRound& round : game.rounds) {
        for (const RoundQuestion& q : round.questions) {
            asked.insert(q.id);
        }
    }
    return asked;
}

int learnRoundPoints(const LearnRound& round) {
    if (!round.answered) {
        return kNotPlayed;
    }
    int points = 0;
    for (std::size_t q = 0; q < round.questions.size(); ++q) {
        points += round.answers[q] == round.questions[q].correctAnswer ? 1 : 0;
    }
    return points;
}

void addToStats(LearnStats& stats, const LearnRound& round) {
    if (!round.answered) {
        return;
    }
    CategoryStats& entry = stats[round.category];
    entry.correct += learnRoundPoints(round);
    entry.questions += kQuestionsPerRound;
}

LearnStats learnStats(std::span<const LearnGame> games) {
    LearnStats stats;
    for (const LearnGame& game : games) {
        for (const LearnRound& round : game.rounds) {
            addToStats(stats, round);
        }
    }
    return stats;
}

}  // namespace zanfolino::server::rules
