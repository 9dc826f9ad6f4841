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

}  // namespace zanfolino::server::bot_queries
