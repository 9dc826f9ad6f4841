#include "storage/sqlite_stores.h"

namespace zanfolino::server {

void SqliteFriendStore::add(std::int64_t accountId, std::int64_t friendId, std::int64_t addedMs) {
    // Only the primary key may conflict here; any other refusal is a fault and must surface.
    Statement insert(db_,
                     "INSERT INTO friends (account_id, friend_id, added_ms) VALUES (?1, ?2, ?3) "
                     "ON CONFLICT (account_id, friend_id) DO NOTHING");
    insert.bind(1, accountId).bind(2, friendId).bind(3, addedMs).run();
}

void SqliteFriendStore::remove(std::int64_t accountId, std::int64_t friendId) {
    Statement s(db_, "DELETE FROM friends WHERE account_id = ?1 AND friend_id = ?2");
    s.bind(1, accountId).bind(2, friendId).run();
}

std::vector<PlayerSummary> SqliteFriendStore::of(std::int64_t accountId) {
    Statement s(
        db_,
        "SELECT a.id, a.username, a.avatar_id, COALESCE(s.score, 0), a.computer FROM friends f "
        "JOIN accounts a ON a.id = f.friend_id LEFT JOIN player_scores s ON s.player_id = a.id "
        "WHERE f.account_id = ?1 ORDER BY a.username_key, a.id");
    s.bind(1, accountId);
    std::vector<PlayerSummary> players;
    while (s.step()) {
        players.push_back(
            {s.columnInt(0), s.columnText(1), s.columnInt(2), s.columnInt(3), s.columnInt(4) != 0});
    }
    return players;
}

}  // namespace zanfolino::server
