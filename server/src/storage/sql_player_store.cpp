/*
 * Finds accounts whose name key contains a given text. The SQL is built once in the constructor,
 * as the name of the position function comes from the database object, and searchByName runs it
 * with its values. An exact match comes first, then names starting with the text, then the rest:
 * "an" gives "an", "anna", "dan".
 */
#include "storage/sql_stores.h"

namespace zanfolino::server {

SqlPlayerStore::SqlPlayerStore(SqlDb& db)
    : db_(db),
      // The position function compares plain text, so `%`, `_` or quotes in the name are just
      // characters.
      search_(std::string("SELECT id, username, avatar_id, computer FROM accounts WHERE id <> $2 "
                          "AND deleted_ms IS NULL AND ") +
              db.position() +
              "(username_key, $1) > 0 ORDER BY CASE WHEN username_key = $1 THEN "
              "0 WHEN " +
              db.position() +
              "(username_key, $1) = 1 THEN 1 ELSE 2 END, username_key, id LIMIT $3") {}

std::vector<PlayerSummary> SqlPlayerStore::searchByName(const std::string& nameKey,
                                                        std::int64_t excludedId,
                                                        std::size_t limit) {
    SqlRows r = db_.query(
        search_, SqlValues().add(nameKey).add(excludedId).add(static_cast<std::int64_t>(limit)));
    std::vector<PlayerSummary> players;
    while (r.next()) {
        // The query reads no score, so the summary carries 0 here whatever the player has.
        players.push_back({r.integer(0), r.text(1), r.integer(2), 0, r.integer(3) != 0});
    }
    return players;
}

}  // namespace zanfolino::server
