#include "storage/pg_stores.h"

namespace zanfolino::server {

std::vector<PlayerSummary> PgPlayerStore::searchByName(const std::string& nameKey,
                                                       std::int64_t excludedId, std::size_t limit) {
    // strpos() compares plain text, so `%`, `_` or quotes in the name are just characters.
    const PgResult r = db_.exec(
        "SELECT id, username, avatar_id, computer FROM accounts "
        "WHERE id <> $2 AND strpos(username_key, $1) > 0 "
        "ORDER BY CASE WHEN username_key = $1 THEN 0 "
        "WHEN strpos(username_key, $1) = 1 THEN 1 ELSE 2 END, username_key, id "
        "LIMIT $3",
        PgParams().add(nameKey).add(excludedId).add(static_cast<std::int64_t>(limit)));
    std::vector<PlayerSummary> players;
    for (int row = 0; row < r.rows(); ++row) {
        players.push_back(
            {r.integer(row, 0), r.text(row, 1), r.integer(row, 2), 0, r.integer(row, 3) != 0});
    }
    return players;
}

}  // namespace zanfolino::server
