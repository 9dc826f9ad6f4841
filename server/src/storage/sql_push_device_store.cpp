/*
 * Keeps push devices under the hash of their token and ties them to login sessions. A device row
 * holds no account: accountOf and boundTo reach it by joining the bound session, so a device stops
 * counting for an account once that session expires. add comes first, bind links the session, and
 * touch renews the seen time by which pruneUnbound picks what to delete.
 */
#include <stdexcept>

#include "storage/sql_stores.h"

namespace zanfolino::server {

void SqlPushDeviceStore::add(const std::string& tokenHash, const std::string& address,
                             std::int64_t nowMs) {
    // $2 fills both times, so a new device counts as seen at its creation. A conflict inserts
    // nothing and leads to the throw below, so an existing device is not taken over.
    const std::int64_t added = db_.run(
        "INSERT INTO push_devices (token_hash, created_ms, seen_ms, registered_from) VALUES "
        "($1, $2, $2, $3) ON CONFLICT DO NOTHING",
        SqlValues().add(tokenHash).add(nowMs).add(address));
    if (added == 0) {
        throw std::runtime_error("device token collision");
    }
}

// A device leaves this count as soon as it is bound to a session.
std::int64_t SqlPushDeviceStore::unboundRegisteredFrom(const std::string& address,
                                                       std::int64_t sinceMs) {
    SqlRows r = db_.query(
        "SELECT COUNT(*) FROM push_devices WHERE registered_from = $1 AND created_ms >= $2 "
        "AND session_hash IS NULL",
        SqlValues().add(address).add(sinceMs));
    r.next();
    return r.integer(0);
}

bool SqlPushDeviceStore::exists(const std::string& tokenHash) {
    return db_.query("SELECT 1 FROM push_devices WHERE token_hash = $1", SqlValues().add(tokenHash))
        .next();
}

// False means that no device has this hash, so the caller needs no separate exists call.
bool SqlPushDeviceStore::touch(const std::string& tokenHash, std::int64_t nowMs) {
    return db_.run("UPDATE push_devices SET seen_ms = $2 WHERE token_hash = $1",
                   SqlValues().add(tokenHash).add(nowMs)) > 0;
}

// Replaces an earlier session; an unknown device hash changes nothing.
void SqlPushDeviceStore::bind(const std::string& tokenHash, const std::string& sessionHash) {
    db_.run("UPDATE push_devices SET session_hash = $2 WHERE token_hash = $1",
            SqlValues().add(tokenHash).add(sessionHash));
}

// Empty for an unknown device, an unbound one or an expired session; a session that expires
// exactly at nowMs is already out.
std::optional<std::int64_t> SqlPushDeviceStore::accountOf(const std::string& tokenHash,
                                                          std::int64_t nowMs) {
    SqlRows r = db_.query(
        "SELECT s.account_id FROM push_devices d JOIN sessions s "
        "ON s.token_hash = d.session_hash WHERE d.token_hash = $1 AND s.expires_ms > $2",
        SqlValues().add(tokenHash).add(nowMs));
    if (!r.next()) {
        return std::nullopt;
    }
    return r.integer(0);
}

std::vector<std::string> SqlPushDeviceStore::boundTo(std::int64_t accountId, std::int64_t nowMs) {
    SqlRows r = db_.query(
        "SELECT d.token_hash FROM sessions s JOIN push_devices d "
        "ON d.session_hash = s.token_hash WHERE s.account_id = $1 AND s.expires_ms > $2 "
        "ORDER BY d.token_hash",
        SqlValues().add(accountId).add(nowMs));
    std::vector<std::string> devices;
    while (r.next()) {
        devices.push_back(r.text(0));
    }
    return devices;
}

// Bound devices stay however long ago they were seen.
void SqlPushDeviceStore::pruneUnbound(std::int64_t beforeMs) {
    db_.run("DELETE FROM push_devices WHERE session_hash IS NULL AND seen_ms < $1",
            SqlValues().add(beforeMs));
}

}  // namespace zanfolino::server
