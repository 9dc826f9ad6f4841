/*
 * Keeps friend lists as one-way rows: adding 9 for account 7 puts 9 on 7's list and leaves 9's own
 * list as it was.
 */
#include "storage/sql_stores.h"

namespace zanfolino::server {

void SqlFriendStore::add(std::int64_t accountId, std::int64_t friendId, std::int64_t addedMs) {
    // Only the primary key may conflict here; any other refusal is a fault and must surface.
    db_.run(
        "INSERT INTO friends (account_id, friend_id, added_ms) VALUES ($1, $2, $3) "
        "ON CONFLICT (account_id, friend_id) DO NOTHING",
        SqlValues().add(accountId).add(friendId).add(addedMs));
}

// Deletes one direction only; a pair that is not stored is left without an error.
void SqlFriendStore::remove(std::int64_t accountId, std::int64_t friendId) {
    db_.run("DELETE FROM friends WHERE account_id = $1 AND friend_id = $2",
            SqlValues().add(accountId).add(friendId));
}

std::vector<PlayerSummary> SqlFriendStore::of(std::int64_t accountId) {
    // The left join keeps friends who have no score row and shows them with 0. The id settles
    // equal name keys, so the order is stable.
    SqlRows r = db_.query(
        "SELECT a.id, a.username, a.avatar_id, COALESCE(s.score, 0), a.computer FROM friends f "
        "JOIN accounts a ON a.id = f.friend_id LEFT JOIN player_scores s ON s.player_id = a.id "
        "WHERE f.account_id = $1 ORDER BY a.username_key, a.id",
        SqlValues().add(accountId));
    std::vector<PlayerSummary> players;
    while (r.next()) {
        players.push_back({r.integer(0), r.text(1), r.integer(2), r.integer(3), r.integer(4) != 0});
    }
    return players;
}

}  // namespace zanfolino::server
