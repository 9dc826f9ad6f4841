#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zanfolino::server {

// A computer player: its place in the roster (1 to --bots), its account, and how often it
// answers right (per mille) where the stored plays say too little about a question.
struct BotRow {
    int slot = 0;
    std::int64_t accountId = 0;
    int skillPerMille = 0;
};

// A move a computer player owes in a duel: answering a challenge to it, or playing the round
// on turn.
struct OwedMove {
    std::int64_t duelId = 0;
    std::int64_t botId = 0;
    std::int64_t updatedMs = 0;  // the duel's last change: the bot's delay counts from here
};

// A planned move claimed by one process.
struct ClaimedMove {
    std::int64_t duelId = 0;
    std::int64_t botId = 0;
    int attempts = 0;  // failed before
};

// How human players answered one question in duels.
struct AnswerRecord {
    std::int64_t plays = 0;
    std::int64_t right = 0;
};

// The computer players and their planned moves. A planned move is a row with a due time; a
// process claims due rows for a while (a claim that lapses, because its process died, is
// claimed again), does the moves through the duel service and then removes the rows. Used
// inside a storage transaction.
class BotStore {
public:
    virtual ~BotStore() = default;

    // Makes processes that create computer players on one database take turns, until the
    // transaction ends.
    virtual void lockRoster() = 0;
    virtual std::vector<BotRow> roster() = 0;
    // Enters an account into the roster and marks it a computer player.
    virtual void add(const BotRow& bot) = 0;

    // Duels in which a computer player owes a move and none is planned; at most `limit`.
    virtual std::vector<OwedMove> unplanned(std::size_t limit) = 0;
    // Plans a move; a duel with a move planned keeps it.
    virtual void plan(std::int64_t duelId, std::int64_t botId, std::int64_t dueMs) = 0;
    // Whether a move is due by `nowMs` and not claimed by a claim still valid: what claimDue
    // would claim, found without writing.
    virtual bool anyDue(std::int64_t nowMs) = 0;
    // Claims at most `limit` moves due by `nowMs` and not claimed by a claim still valid, for
    // `claim` until `untilMs`. On PostgreSQL rows that another transaction is claiming are
    // skipped, not waited for.
    virtual std::vector<ClaimedMove> claimDue(std::int64_t nowMs, std::int64_t untilMs,
                                              std::int64_t claim, std::size_t limit) = 0;
    // The claimed move is done (or nothing was left to do): its row goes.
    virtual void finish(std::int64_t duelId, std::int64_t claim) = 0;
    // The claimed move failed: it is due again at `dueMs`, one attempt more.
    virtual void retry(std::int64_t duelId, std::int64_t claim, std::int64_t dueMs) = 0;
    // Frees every claim: for a single process at start, whose earlier run left them.
    virtual void releaseClaims() = 0;

    // Running duels and open challenges of the player.
    virtual std::int64_t openDuels(std::int64_t playerId) = 0;
};

}  // namespace zanfolino::server
