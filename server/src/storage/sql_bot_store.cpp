#include "storage/sql_stores.h"

namespace zanfolino::server {

SqlBotStore::SqlBotStore(SqlDb& db)
    : db_(db),
      // Rows another process is claiming right now are its (where processes claim side by
      // side); this one takes others.
      claimDue_(std::string("UPDATE bot_moves SET claim = $1, claimed_until = $2 WHERE duel_id IN "
                            "(SELECT duel_id FROM bot_moves WHERE due_ms <= $3 AND "
                            "claimed_until <= $3 ORDER BY due_ms LIMIT $4") +
                db.skipLocked() + ") RETURNING duel_id, bot_id, attempts") {}

void SqlBotStore::lockRoster() {
    db_.lockNamed("bots");
}

std::vector<BotRow> SqlBotStore::roster() {
    SqlRows r = db_.query("SELECT slot, account_id, skill FROM bots ORDER BY slot");
    std::vector<BotRow> rows;
    while (r.next()) {
        rows.push_back(
            {static_cast<int>(r.integer(0)), r.integer(1), static_cast<int>(r.integer(2))});
    }
    return rows;
}

void SqlBotStore::add(const BotRow& bot) {
    db_.run("INSERT INTO bots (slot, account_id, skill) VALUES ($1, $2, $3)",
            SqlValues()
                .add(std::int64_t{bot.slot})
                .add(bot.accountId)
                .add(std::int64_t{bot.skillPerMille}));
    db_.run("UPDATE accounts SET computer = 1 WHERE id = $1", SqlValues().add(bot.accountId));
}

std::vector<OwedMove> SqlBotStore::unplanned(std::size_t limit) {
    // Running duels with a computer player on turn and challenges to one (phase 2 and 1),
    // without a planned move.
    SqlRows r = db_.query(
        "SELECT d.id, d.active_player, d.updated_ms FROM bots b JOIN duels d ON "
        "d.active_player = b.account_id AND d.phase = 2 WHERE NOT EXISTS (SELECT 1 FROM "
        "bot_moves m WHERE m.duel_id = d.id) UNION ALL SELECT d.id, d.player1, d.updated_ms "
        "FROM bots b JOIN duels d ON d.player1 = b.account_id AND d.phase = 1 WHERE NOT "
        "EXISTS (SELECT 1 FROM bot_moves m WHERE m.duel_id = d.id) LIMIT $1",
        SqlValues().add(static_cast<std::int64_t>(limit)));
    std::vector<OwedMove> moves;
    while (r.next()) {
        moves.push_back({r.integer(0), r.integer(1), r.integer(2)});
    }
    return moves;
}

void SqlBotStore::plan(std::int64_t duelId, std::int64_t botId, std::int64_t dueMs) {
    db_.run(
        "INSERT INTO bot_moves (duel_id, bot_id, due_ms) VALUES ($1, $2, $3) "
        "ON CONFLICT (duel_id) DO NOTHING",
        SqlValues().add(duelId).add(botId).add(dueMs));
}

bool SqlBotStore::anyDue(std::int64_t nowMs) {
    return db_
        .query("SELECT 1 FROM bot_moves WHERE due_ms <= $1 AND claimed_until <= $1 LIMIT 1",
               SqlValues().add(nowMs))
        .next();
}

std::vector<ClaimedMove> SqlBotStore::claimDue(std::int64_t nowMs, std::int64_t untilMs,
                                               std::int64_t claim, std::size_t limit) {
    SqlRows r = db_.query(claimDue_, SqlValues().add(claim).add(untilMs).add(nowMs).add(
                                         static_cast<std::int64_t>(limit)));
    std::vector<ClaimedMove> moves;
    while (r.next()) {
        moves.push_back({r.integer(0), r.integer(1), static_cast<int>(r.integer(2))});
    }
    return moves;
}

void SqlBotStore::finish(std::int64_t duelId, std::int64_t claim) {
    db_.run("DELETE FROM bot_moves WHERE duel_id = $1 AND claim = $2",
            SqlValues().add(duelId).add(claim));
}

void SqlBotStore::retry(std::int64_t duelId, std::int64_t claim, std::int64_t dueMs) {
    db_.run(
        "UPDATE bot_moves SET due_ms = $3, attempts = attempts + 1, claim = 0, claimed_until = 0 "
        "WHERE duel_id = $1 AND claim = $2",
        SqlValues().add(duelId).add(claim).add(dueMs));
}

void SqlBotStore::releaseClaims() {
    db_.run("UPDATE bot_moves SET claim = 0, claimed_until = 0 WHERE claimed_until <> 0");
}

std::int64_t SqlBotStore::openDuels(std::int64_t playerId) {
    SqlRows r = db_.query(
        "SELECT (SELECT COUNT(*) FROM duels WHERE player0 = $1 AND phase BETWEEN 1 AND 2) + "
        "(SELECT COUNT(*) FROM duels WHERE player1 = $1 AND phase BETWEEN 1 AND 2)",
        SqlValues().add(playerId));
    r.next();
    return r.integer(0);
}

}  // namespace zanfolino::server
