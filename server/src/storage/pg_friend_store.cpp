#include "storage/pg_stores.h"

namespace zanfolino::server {

void PgFriendStore::add(std::int64_t accountId, std::int64_t friendId, std::int64_t addedMs) {
    // Only the primary key may conflict here; any other refusal is a fault and must surface.
    db_.exec(
        "INSERT INTO friends (account_id, friend_id, added_ms) VALUES ($1, $2, $3) "
        "ON CONFLICT (account_id, friend_id) DO NOTHING",
        PgParams().add(accountId).add(friendId).add(addedMs));
}

void PgFriendStore::remove(std::int64_t accountId, std::int64_t friendId) {
    db_.exec("DELETE FROM friends WHERE account_id = $1 AND friend_id = $2",
             PgParams().add(accountId).add(friendId));
}

std::vector<PlayerSummary> PgFriendStore::of(std::int64_t accountId) {
    const PgResult r = db_.exec(
        "SELECT a.id, a.username, a.avatar_id, COALESCE(s.score, 0), a.computer FROM friends f "
        "JOIN accounts a ON a.id = f.friend_id LEFT JOIN player_scores s ON s.player_id = a.id "
        "WHERE f.account_id = $1 ORDER BY a.username_key, a.id",
        PgParams().add(accountId));
    std::vector<PlayerSummary> players;
    for (int row = 0; row < r.rows(); ++row) {
        players.push_back({r.integer(row, 0), r.text(row, 1), r.integer(row, 2), r.integer(row, 3),
                           r.integer(row, 4) != 0});
    }
    return players;
}

}  // namespace zanfolino::server
