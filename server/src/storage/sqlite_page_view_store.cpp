#include <optional>

#include "storage/sqlite_stores.h"

namespace zanfolino::server {

void SqlitePageViewStore::record(const PageView& view) {
    Statement s(db_,
                "INSERT INTO page_views (received_ms, visitor_id, action_name, custom_variables, "
                "parameters, remote_address) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    s.bind(1, view.receivedMs).bind(2, view.visitorId).bind(3, view.actionName);
    s.bind(4, view.customVariables).bind(5, view.parametersJson).bind(6, view.remoteAddress);
    s.run();
}

std::vector<PageView> SqlitePageViewStore::recent(std::size_t limit) {
    Statement s(db_,
                "SELECT id, received_ms, visitor_id, action_name, custom_variables, parameters, "
                "remote_address FROM page_views ORDER BY id DESC LIMIT ?1");
    s.bind(1, static_cast<std::int64_t>(limit));
    std::vector<PageView> views;
    while (s.step()) {
        PageView v;
        v.id = s.columnInt(0);
        v.receivedMs = s.columnInt(1);
        v.visitorId = s.columnText(2);
        v.actionName = s.columnText(3);
        v.customVariables = s.columnText(4);
        v.parametersJson = s.columnText(5);
        v.remoteAddress = s.columnText(6);
        views.push_back(std::move(v));
    }
    return views;
}

void SqlitePageViewStore::prune(std::int64_t beforeMs, std::int64_t keepRows) {
    // Views come in time order and are deleted only from the oldest end, so the ids run
    // without gaps: the oldest ones are found by id, which needs no index on the time.
    std::optional<std::int64_t> firstKept;
    {
        Statement first(db_,
                        "SELECT id FROM page_views WHERE received_ms >= ?1 ORDER BY id LIMIT 1");
        first.bind(1, beforeMs);
        if (first.step()) {
            firstKept = first.columnInt(0);
        }
    }
    if (firstKept) {
        Statement old(db_, "DELETE FROM page_views WHERE id < ?1");
        old.bind(1, *firstKept).run();
    } else {
        Statement all(db_, "DELETE FROM page_views");
        all.run();
    }
    Statement beyond(db_,
                     "DELETE FROM page_views WHERE id <= (SELECT MAX(id) FROM page_views) - ?1");
    beyond.bind(1, keepRows).run();
}

}  // namespace zanfolino::server
