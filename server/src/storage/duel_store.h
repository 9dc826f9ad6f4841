#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rules/score.h"
#include "rules/state.h"

namespace zanfolino::server {

// A duel as the storage keeps it: the rules' state, whole, and who has removed it from his
// lists.
struct DuelRecord {
    std::int64_t id = 0;
    rules::DuelState state;
    std::array<bool, 2> dismissed{};  // by side
};

// One of a player's duels as his lists show it, without its rounds. The derived columns are
// those of the last save: the caller applies what time did since (an expired challenge, a
// timed-out duel) from the phase and the times.
struct DuelListRow {
    std::int64_t id = 0;
    rules::DuelPhase phase = rules::DuelPhase::Challenged;
    std::array<rules::PlayerId, 2> players{};
    rules::Millis createdMs = 0;
    rules::Millis updatedMs = 0;
    rules::PlayerId activePlayer = 0;  // 0 unless running
    int activeRound = 0;               // the round on turn from 1; the last one once finished
    int roundCount = 0;
    // How a finished duel ended and who won it (0 for a draw, and unless finished).
    rules::FinishReason finishReason = rules::FinishReason::None;
    rules::PlayerId winner = 0;
    // The other player's name and avatar; empty and 0 while a search waits.
    std::string opponentName;
    std::int64_t opponentAvatarId = 0;
    bool opponentComputer = false;  // a computer player of the service
};

// The challenges a player sent within a time.
struct SentChallenges {
    std::int64_t count = 0;
    rules::Millis firstMs = 0;  // 0 without any
};

// A player's place in the highscore.
struct ScoreRow {
    std::int64_t playerId = 0;
    std::string username;
    std::int64_t avatarId = 0;
    std::int64_t score = 0;
};

// The duels, their rounds and answers, the searches for a random opponent, and each player's
// highscore tally. Used inside a storage transaction; the duel service keeps the tallies equal
// to the sum of rules::tallyOf over the saved duels, changing both in one transaction.
class DuelStore {
public:
    virtual ~DuelStore() = default;

    // A new challenge or search (or any state); its id.
    virtual std::int64_t insert(const rules::DuelState& duel) = 0;
    virtual std::optional<DuelRecord> byId(std::int64_t id) = 0;
    // Writes what differs between the state as loaded and the state now.
    virtual void update(std::int64_t id, const rules::DuelState& loaded,
                        const rules::DuelState& now) = 0;
    // Declined and expired challenges and searches; with their rounds.
    virtual void remove(std::int64_t id) = 0;
    virtual void dismiss(std::int64_t id, std::size_t side) = 0;

    // The player's challenges, searches and running duels, also those that time has ended
    // since they were saved.
    virtual std::vector<DuelRecord> openOf(rules::PlayerId player) = 0;
    // The waiting searches of other players begun after `createdAfterMs`, oldest first.
    virtual std::vector<DuelRecord> waitingSearches(rules::PlayerId except,
                                                    rules::Millis createdAfterMs,
                                                    std::size_t limit) = 0;
    // Running duels last moved at or before `movedBeforeMs` and challenges and searches begun
    // at or before `createdBeforeMs`: those that time has ended or removed. At most `limit`.
    virtual std::vector<std::int64_t> lapsed(rules::Millis movedBeforeMs,
                                             rules::Millis createdBeforeMs, std::size_t limit) = 0;

    // The player's challenges, searches and running duels, and his `finishedLimit` most
    // recently changed finished duels that he has not dismissed. Of the challenges to him only
    // the `challengesLimit` newest, newest first: anyone can send him one.
    virtual std::vector<DuelListRow> listOf(rules::PlayerId player, std::size_t finishedLimit,
                                            std::size_t challengesLimit) = 0;
    // The questions of the player's `duels` most recently begun duels.
    virtual std::vector<rules::QuestionId> recentQuestions(rules::PlayerId player,
                                                           std::size_t duels) = 0;

    // The player's rate of challenges: how many he sent at or after `sinceMs` (and when the
    // first of them), and noting one more (forgetting his own notes from before
    // `forgetBeforeMs`).
    virtual SentChallenges challengesSentSince(rules::PlayerId player, rules::Millis sinceMs) = 0;
    virtual void noteChallengeSent(rules::PlayerId player, rules::Millis nowMs,
                                   rules::Millis forgetBeforeMs) = 0;

    // Adds a change to the player's tally and score.
    virtual void addToTally(rules::PlayerId player, const rules::ScoreTally& change) = 0;
    virtual rules::ScoreTally tallyOf(rules::PlayerId player) = 0;
    // The player's score as the highscore counts it: 0 while a flag holds it back.
    virtual std::int64_t scoreOf(rules::PlayerId player) = 0;
    // Every player has a place, from his first day on, except computer players and those whose
    // score a flag holds back (FairPlayStore).
    virtual std::int64_t rankedPlayers() = 0;
    // How many ranked players score more than `score`.
    virtual std::int64_t playersAbove(std::int64_t score) = 0;
    // The best `limit` ranked players, by score, then the older account first.
    virtual std::vector<ScoreRow> top(std::size_t limit) = 0;
};

}  // namespace zanfolino::server
