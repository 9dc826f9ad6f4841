#include "storage/sqlite_stores.h"

namespace zanfolino::server {

namespace {

// Running duels with a computer player on turn and challenges to one (phase 2 and 1), without
// a planned move.
constexpr const char* kUnplanned =
    "SELECT d.id, d.active_player, d.updated_ms FROM bots b JOIN duels d ON d.active_player = "
    "b.account_id AND d.phase = 2 WHERE NOT EXISTS (SELECT 1 FROM bot_moves m WHERE m.duel_id = "
    "d.id) UNION ALL SELECT d.id, d.player1, d.updated_ms FROM bots b JOIN duels d ON d.player1 = "
    "b.account_id AND d.phase = 1 WHERE NOT EXISTS (SELECT 1 FROM bot_moves m WHERE m.duel_id = "
    "d.id) LIMIT ?1";

// A human's play of the question in one of the three places of a round: 1 when right in time.
std::string answersIn(int place, const char* param) {
    const std::string n = std::to_string(place);
    return "SELECT CASE WHEN p.late = 0 AND p.answer" + n + " = r.correct" + n +
           " THEN 1 ELSE 0 END AS right_answer, p.played_ms FROM duel_rounds r JOIN duel_plays p "
           "ON p.duel_id = r.duel_id AND p.round_no = r.round_no AND p.played = 1 JOIN duels d ON "
           "d.id = r.duel_id JOIN accounts a ON a.id = CASE p.side WHEN 0 THEN d.player0 ELSE "
           "d.player1 END AND a.computer = 0 WHERE r.question" +
           n + " = " + param;
}

}  // namespace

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
    Statement mark(db_, "UPDATE accounts SET computer = 1 WHERE id = ?1");
    mark.bind(1, bot.accountId).run();
}

std::vector<OwedMove> SqliteBotStore::unplanned(std::size_t limit) {
    Statement s(db_, kUnplanned);
    s.bind(1, static_cast<std::int64_t>(limit));
    std::vector<OwedMove> moves;
    while (s.step()) {
        moves.push_back({s.columnInt(0), s.columnInt(1), s.columnInt(2)});
    }
    return moves;
}

void SqliteBotStore::plan(std::int64_t duelId, std::int64_t botId, std::int64_t dueMs) {
    Statement s(db_,
                "INSERT INTO bot_moves (duel_id, bot_id, due_ms) VALUES (?1, ?2, ?3) "
                "ON CONFLICT (duel_id) DO NOTHING");
    s.bind(1, duelId).bind(2, botId).bind(3, dueMs).run();
}

std::vector<ClaimedMove> SqliteBotStore::claimDue(std::int64_t nowMs, std::int64_t untilMs,
                                                  std::int64_t claim, std::size_t limit) {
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
    s.step();
    return s.columnInt(0);
}

AnswerRecord SqliteBotStore::answersTo(std::int64_t questionId, std::size_t limit) {
    const std::string sql =
        "SELECT COUNT(*), COALESCE(SUM(right_answer), 0) FROM (SELECT "
        "right_answer FROM (" +
        answersIn(1, "?1") + " UNION ALL " + answersIn(2, "?1") + " UNION ALL " +
        answersIn(3, "?1") + ") AS plays ORDER BY played_ms DESC LIMIT ?2) AS latest";
    Statement s(db_, sql.c_str());
    s.bind(1, questionId).bind(2, static_cast<std::int64_t>(limit));
    s.step();
    return {s.columnInt(0), s.columnInt(1)};
}

}  // namespace zanfolino::server
