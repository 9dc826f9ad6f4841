#include "storage/sqlite_stores.h"

namespace zanfolino::server {

std::vector<PlayerSummary> SqlitePlayerStore::searchByName(const std::string& nameKey,
                                                           std::int64_t excludedId,
                                                           std::size_t limit) {
    // instr() compares plain text, so `%`, `_` or quotes in the name are just characters.
    Statement s(db_,
                "SELECT id, username, avatar_id, computer FROM accounts "
                "WHERE id <> ?2 AND instr(username_key, ?1) > 0 "
                "ORDER BY CASE WHEN username_key = ?1 THEN 0 "
                "WHEN instr(username_key, ?1) = 1 THEN 1 ELSE 2 END, username_key, id "
                "LIMIT ?3");
    s.bind(1, nameKey).bind(2, excludedId).bind(3, static_cast<std::int64_t>(limit));
    std::vector<PlayerSummary> players;
    while (s.step()) {
        players.push_back(
            {s.columnInt(0), s.columnText(1), s.columnInt(2), 0, s.columnInt(3) != 0});
    }
    return players;
}

}  // namespace zanfolino::server
