#include "storage/bot_queries.h"
#include "storage/pg_stores.h"

namespace zanfolino::server {

void PgBotStore::lockRoster() {
    // Released at the end of the transaction; per schema, as the migrations' lock.
    db_.exec("SELECT pg_advisory_xact_lock(hashtext(current_schema() || '.bots'))");
}

std::vector<BotRow> PgBotStore::roster() {
    const PgResult r = db_.exec("SELECT slot, account_id, skill FROM bots ORDER BY slot");
    std::vector<BotRow> rows;
    for (int row = 0; row < r.rows(); ++row) {
        rows.push_back({static_cast<int>(r.integer(row, 0)), r.integer(row, 1),
                        static_cast<int>(r.integer(row, 2))});
    }
    return rows;
}

void PgBotStore::add(const BotRow& bot) {
    db_.exec("INSERT INTO bots (slot, account_id, skill) VALUES ($1, $2, $3)",
             PgParams()
                 .add(std::int64_t{bot.slot})
                 .add(bot.accountId)
                 .add(std::int64_t{bot.skillPerMille}));
    db_.exec("UPDATE accounts SET computer = 1 WHERE id = $1", PgParams().add(bot.accountId));
}

std::vector<OwedMove> PgBotStore::unplanned(std::size_t limit) {
    static const std::string kUnplanned = bot_queries::unplanned("$1");
    const PgResult r = db_.exec(kUnplanned, PgParams().add(static_cast<std::int64_t>(limit)));
    std::vector<OwedMove> moves;
    for (int row = 0; row < r.rows(); ++row) {
        moves.push_back({r.integer(row, 0), r.integer(row, 1), r.integer(row, 2)});
    }
    return moves;
}

void PgBotStore::plan(std::int64_t duelId, std::int64_t botId, std::int64_t dueMs) {
    db_.exec(
        "INSERT INTO bot_moves (duel_id, bot_id, due_ms) VALUES ($1, $2, $3) "
        "ON CONFLICT (duel_id) DO NOTHING",
        PgParams().add(duelId).add(botId).add(dueMs));
}

std::vector<ClaimedMove> PgBotStore::claimDue(std::int64_t nowMs, std::int64_t untilMs,
                                              std::int64_t claim, std::size_t limit) {
    // SKIP LOCKED: rows another process is claiming right now are its; this one takes others.
    const PgResult r = db_.exec(
        "UPDATE bot_moves m SET claim = $1, claimed_until = $2 FROM (SELECT duel_id FROM "
        "bot_moves WHERE due_ms <= $3 AND claimed_until <= $3 ORDER BY due_ms LIMIT $4 FOR "
        "UPDATE SKIP LOCKED) c WHERE m.duel_id = c.duel_id RETURNING m.duel_id, m.bot_id, "
        "m.attempts",
        PgParams().add(claim).add(untilMs).add(nowMs).add(static_cast<std::int64_t>(limit)));
    std::vector<ClaimedMove> moves;
    for (int row = 0; row < r.rows(); ++row) {
        moves.push_back(
            {r.integer(row, 0), r.integer(row, 1), static_cast<int>(r.integer(row, 2))});
    }
    return moves;
}

void PgBotStore::finish(std::int64_t duelId, std::int64_t claim) {
    db_.exec("DELETE FROM bot_moves WHERE duel_id = $1 AND claim = $2",
             PgParams().add(duelId).add(claim));
}

void PgBotStore::retry(std::int64_t duelId, std::int64_t claim, std::int64_t dueMs) {
    db_.exec(
        "UPDATE bot_moves SET due_ms = $3, attempts = attempts + 1, claim = 0, claimed_until = 0 "
        "WHERE duel_id = $1 AND claim = $2",
        PgParams().add(duelId).add(claim).add(dueMs));
}

void PgBotStore::releaseClaims() {
    db_.exec("UPDATE bot_moves SET claim = 0, claimed_until = 0 WHERE claimed_until <> 0");
}

std::int64_t PgBotStore::openDuels(std::int64_t playerId) {
    return db_
        .exec(
            "SELECT (SELECT COUNT(*) FROM duels WHERE player0 = $1 AND phase BETWEEN 1 AND 2) + "
            "(SELECT COUNT(*) FROM duels WHERE player1 = $1 AND phase BETWEEN 1 AND 2)",
            PgParams().add(playerId))
        .integer(0, 0);
}

}  // namespace zanfolino::server
