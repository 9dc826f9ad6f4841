#include "storage/pg_stores.h"

namespace zanfolino::server {

void PgPageViewStore::record(const PageView& view) {
    db_.exec(
        "INSERT INTO page_views (received_ms, visitor_id, action_name, custom_variables, "
        "parameters, remote_address) VALUES ($1, $2, $3, $4, $5, $6)",
        PgParams()
            .add(view.receivedMs)
            .addBytes(view.visitorId)
            .addBytes(view.actionName)
            .addBytes(view.customVariables)
            .add(view.parametersJson)
            .add(view.remoteAddress));
}

std::vector<PageView> PgPageViewStore::recent(std::size_t limit) {
    const PgResult r = db_.exec(
        "SELECT id, received_ms, visitor_id, action_name, custom_variables, parameters, "
        "remote_address FROM page_views ORDER BY id DESC LIMIT $1",
        PgParams().add(static_cast<std::int64_t>(limit)));
    std::vector<PageView> views;
    for (int row = 0; row < r.rows(); ++row) {
        PageView v;
        v.id = r.integer(row, 0);
        v.receivedMs = r.integer(row, 1);
        v.visitorId = r.bytes(row, 2);
        v.actionName = r.bytes(row, 3);
        v.customVariables = r.bytes(row, 4);
        v.parametersJson = r.text(row, 5);
        v.remoteAddress = r.text(row, 6);
        views.push_back(std::move(v));
    }
    return views;
}

void PgPageViewStore::prune(std::int64_t beforeMs, std::int64_t keepRows) {
    // Views come in time order, so the old ones are those before the first recent one by id
    // (found along the primary key, without an index on the time). PostgreSQL's ids have gaps
    // (a rolled-back insert spends its number): the newest `keepRows` are counted, not
    // computed.
    db_.exec(
        "DELETE FROM page_views WHERE id < COALESCE((SELECT id FROM page_views "
        "WHERE received_ms >= $1 ORDER BY id LIMIT 1), (SELECT MAX(id) + 1 FROM page_views))",
        PgParams().add(beforeMs));
    if (keepRows <= 0) {
        db_.exec("DELETE FROM page_views");
        return;
    }
    db_.exec(
        "DELETE FROM page_views WHERE id < (SELECT id FROM page_views ORDER BY id DESC "
        "OFFSET $1 LIMIT 1)",
        PgParams().add(keepRows - 1));
}

}  // namespace zanfolino::server
