#pragma once

#include <string>

// The computer players' queries that mean the same to SQLite and to PostgreSQL; each store
// passes its own spelling of the placeholders ("?1" or "$1").
namespace zanfolino::server::bot_queries {

// Running duels with a computer player on turn and challenges to one (phase 2 and 1), without
// a planned move; at most `limit` of them.
inline std::string unplanned(const char* limit) {
    return std::string(
               "SELECT d.id, d.active_player, d.updated_ms FROM bots b JOIN duels d ON "
               "d.active_player = b.account_id AND d.phase = 2 WHERE NOT EXISTS (SELECT 1 FROM "
               "bot_moves m WHERE m.duel_id = d.id) UNION ALL SELECT d.id, d.player1, d.updated_ms "
               "FROM bots b JOIN duels d ON d.player1 = b.account_id AND d.phase = 1 WHERE NOT "
               "EXISTS (SELECT 1 FROM bot_moves m WHERE m.duel_id = d.id) LIMIT ") +
           limit;
}

// A human's play of `question` in one of the three places of a round: 1 when right in time.
inline std::string answersIn(int place, const char* question) {
    const std::string n = std::to_string(place);
    return "SELECT CASE WHEN p.late = 0 AND p.answer" + n + " = r.correct" + n +
           " THEN 1 ELSE 0 END AS right_answer, p.played_ms FROM duel_rounds r JOIN duel_plays p "
           "ON p.duel_id = r.duel_id AND p.round_no = r.round_no AND p.played = 1 JOIN duels d ON "
           "d.id = r.duel_id JOIN accounts a ON a.id = CASE p.side WHEN 0 THEN d.player0 ELSE "
           "d.player1 END AND a.computer = 0 WHERE r.question" +
           n + " = " + question;
}

// Of the latest `limit` plays of `question` by people: how many, and how many of them right.
inline std::string answersTo(const char* question, const char* limit) {
    return "SELECT COUNT(*), COALESCE(SUM(right_answer), 0) FROM (SELECT right_answer FROM (" +
           answersIn(1, question) + " UNION ALL " + answersIn(2, question) + " UNION ALL " +
           answersIn(3, question) + ") AS plays ORDER BY played_ms DESC LIMIT " + limit +
           ") AS latest";
}

}  // namespace zanfolino::server::bot_queries
