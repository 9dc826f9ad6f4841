/*
 * Stores the bots and the queue of moves they owe in SQLite. A move enters through plan and is
 * taken by claimDue, which holds it for a limited time under a claim number; finish then deletes
 * it, or retry puts it back with a new due time. Those two match duel and claim together, so a
 * worker whose hold lapsed and was taken over changes nothing.
 */
#include "storage/bot_queries.h"
#include "storage/sqlite_stores.h"

namespace zanfolino::server {

void SqliteBotStore::lockRoster() {
    // One process per SQLite file, and its writes are serialised already.
}

std::vector<BotRow> SqliteBotStore::roster() {
    Statement s(db_, "SELECT slot, account_id, skill FROM bots ORDER BY slot");
    std::vector<BotRow> rows;
    while (s.step()) {
        rows.push_back(
            {static_cast<int>(s.columnInt(0)), s.columnInt(1), static_cast<int>(s.columnInt(2))});
    }
    return rows;
}

void SqliteBotStore::add(const BotRow& bot) {
    Statement insert(db_, "INSERT INTO bots (slot, account_id, skill) VALUES (?1, ?2, ?3)");
    insert.bind(1, std::int64_t{bot.slot})
        .bind(2, bot.accountId)
        .bind(3, std::int64_t{bot.skillPerMille})
        .run();
    // Sets the flag that account reads return as `computer`. The account has to exist already: an
    // UPDATE that matches no row passes without an error.
    Statement mark(db_, "UPDATE accounts SET computer = 1 WHERE id = ?1");
    mark.bind(1, bot.accountId).run();
}

std::vector<OwedMove> SqliteBotStore::unplanned(std::size_t limit) {
    // Built on the first call and kept for the life of the process.
    static const std::string kUnplanned = bot_queries::unplanned("?1");
    Statement s(db_, kUnplanned.c_str());
    s.bind(1, static_cast<std::int64_t>(limit));
    std::vector<OwedMove> moves;
    while (s.step()) {
        moves.push_back({s.columnInt(0), s.columnInt(1), s.columnInt(2)});
    }
    return moves;
}

void SqliteBotStore::plan(std::int64_t duelId, std::int64_t botId, std::int64_t dueMs) {
    // A duel has one row at most, so planning it again keeps the first due time, the attempts and
    // a claim in progress.
    Statement s(db_,
                "INSERT INTO bot_moves (duel_id, bot_id, due_ms) VALUES (?1, ?2, ?3) "
                "ON CONFLICT (duel_id) DO NOTHING");
    s.bind(1, duelId).bind(2, botId).bind(3, dueMs).run();
}

std::vector<ClaimedMove> SqliteBotStore::claimDue(std::int64_t nowMs, std::int64_t untilMs,
                                                  std::int64_t claim, std::size_t limit) {
    // A move is free once its claimed_until is not after now, which is so for 0 and for a lapsed
    // hold. With now 1000 and until 31000, a move due at 900 is taken; a call at 2000 passes it
    // over, and one at 31000 can take it under its own claim. The longest overdue are picked
    // first, but RETURNING promises no order.
    Statement s(db_,
                "UPDATE bot_moves SET claim = ?1, claimed_until = ?2 WHERE duel_id IN (SELECT "
                "duel_id FROM bot_moves WHERE due_ms <= ?3 AND claimed_until <= ?3 ORDER BY "
                "due_ms LIMIT ?4) RETURNING duel_id, bot_id, attempts");
    s.bind(1, claim).bind(2, untilMs).bind(3, nowMs).bind(4, static_cast<std::int64_t>(limit));
    std::vector<ClaimedMove> moves;
    while (s.step()) {
        moves.push_back({s.columnInt(0), s.columnInt(1), static_cast<int>(s.columnInt(2))});
    }
    return moves;
}

void SqliteBotStore::finish(std::int64_t duelId, std::int64_t claim) {
    Statement s(db_, "DELETE FROM bot_moves WHERE duel_id = ?1 AND claim = ?2");
    s.bind(1, duelId).bind(2, claim).run();
}

void SqliteBotStore::retry(std::int64_t duelId, std::int64_t claim, std::int64_t dueMs) {
    // Clearing the hold lets the move be claimed from dueMs on instead of waiting for the old hold
    // to end.
    Statement s(db_,
                "UPDATE bot_moves SET due_ms = ?3, attempts = attempts + 1, claim = 0, "
                "claimed_until = 0 WHERE duel_id = ?1 AND claim = ?2");
    s.bind(1, duelId).bind(2, claim).bind(3, dueMs).run();
}

void SqliteBotStore::releaseClaims() {
    db_.execute("UPDATE bot_moves SET claim = 0, claimed_until = 0 WHERE claimed_until <> 0");
}

std::int64_t SqliteBotStore::openDuels(std::int64_t playerId) {
    Statement s(db_,
                "SELECT (SELECT COUNT(*) FROM duels WHERE player0 = ?1 AND phase BETWEEN 1 AND 2) "
                "+ (SELECT COUNT(*) FROM duels WHERE player1 = ?1 AND phase BETWEEN 1 AND 2)");
    s.bind(1, playerId);
    // A SELECT without FROM gives exactly one row, so the result of step needs no test.
    s.step();
    return s.columnInt(0);
}

}  // namespace zanfolino::server
