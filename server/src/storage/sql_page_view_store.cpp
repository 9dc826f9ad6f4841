#include "storage/sql_stores.h"

namespace zanfolino::server {

void SqlPageViewStore::record(const PageView& view) {
    // What a client reports as it likes is kept as bytes: it need not be valid text.
    db_.run(
        "INSERT INTO page_views (received_ms, visitor_id, action_name, custom_variables, "
        "parameters, remote_address) VALUES ($1, $2, $3, $4, $5, $6)",
        SqlValues()
            .add(view.receivedMs)
            .addBytes(view.visitorId)
            .addBytes(view.actionName)
            .addBytes(view.customVariables)
            .add(view.parametersJson)
            .add(view.remoteAddress));
}

std::vector<PageView> SqlPageViewStore::recent(std::size_t limit) {
    SqlRows r = db_.query(
        "SELECT id, received_ms, visitor_id, action_name, custom_variables, parameters, "
        "remote_address FROM page_views ORDER BY id DESC LIMIT $1",
        SqlValues().add(static_cast<std::int64_t>(limit)));
    std::vector<PageView> views;
    while (r.next()) {
        PageView v;
        v.id = r.integer(0);
        v.receivedMs = r.integer(1);
        v.visitorId = r.bytes(2);
        v.actionName = r.bytes(3);
        v.customVariables = r.bytes(4);
        v.parametersJson = r.text(5);
        v.remoteAddress = r.text(6);
        views.push_back(std::move(v));
    }
    return views;
}

void SqlPageViewStore::prune(std::int64_t beforeMs, std::int64_t keepRows) {
    // Views come in time order and are deleted only from the oldest end, so the old ones are
    // those before the first recent one by id (found along the primary key, without an index on
    // the time).
    db_.run(
        "DELETE FROM page_views WHERE id < COALESCE((SELECT id FROM page_views "
        "WHERE received_ms >= $1 ORDER BY id LIMIT 1), (SELECT MAX(id) + 1 FROM page_views))",
        SqlValues().add(beforeMs));
    if (keepRows <= 0) {
        db_.run("DELETE FROM page_views");
        return;
    }
    if (db_.gaplessIds()) {
        // The newest `keepRows` are computed from the last id, without walking them.
        db_.run("DELETE FROM page_views WHERE id <= (SELECT MAX(id) FROM page_views) - $1",
                SqlValues().add(keepRows));
        return;
    }
    // Ids with gaps: the newest `keepRows` are counted.
    db_.run(
        "DELETE FROM page_views WHERE id < (SELECT id FROM page_views ORDER BY id DESC "
        "LIMIT 1 OFFSET $1)",
        SqlValues().add(keepRows - 1));
}

}  // namespace zanfolino::server
