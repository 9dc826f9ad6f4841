/*
 * Keeps sessions under the hash of their token and answers which account a hash belongs to at a
 * given moment. A session is live while its expires_ms is greater than that moment. add runs a
 * cleanup and then an insert, so it relies on the caller's transaction to make the two one step.
 */
#include <stdexcept>

#include "storage/sql_stores.h"

namespace zanfolino::server {

void SqlSessionStore::add(std::int64_t accountId, const SessionToken& session) {
    // The creation time serves as now: with createdMs 1000, a session of this account expiring at
    // 1000 goes and one expiring at 1001 stays.
    db_.run("DELETE FROM sessions WHERE account_id = $1 AND expires_ms <= $2",
            SqlValues().add(accountId).add(session.createdMs));
    const std::int64_t added = db_.run(
        "INSERT INTO sessions (token_hash, account_id, created_ms, expires_ms, device_type, "
        "device_key, app_version) VALUES ($1, $2, $3, $4, $5, $6, $7) ON CONFLICT DO NOTHING",
        SqlValues()
            .add(session.tokenHash)
            .add(accountId)
            .add(session.createdMs)
            .add(session.expiresMs)
            .add(session.device.type)
            .add(session.device.key)
            .add(session.device.appVersion));
    // ON CONFLICT DO NOTHING reports a refused row as a count of 0; without this check the caller
    // would hand out a token that was never stored.
    if (added == 0) {
        throw std::runtime_error("session token collision");
    }
}

std::optional<std::int64_t> SqlSessionStore::accountFor(const std::string& tokenHash,
                                                        std::int64_t nowMs) {
    SqlRows r =
        db_.query("SELECT account_id FROM sessions WHERE token_hash = $1 AND expires_ms > $2",
                  SqlValues().add(tokenHash).add(nowMs));
    if (!r.next()) {
        return std::nullopt;
    }
    return r.integer(0);
}

void SqlSessionStore::remove(const std::string& tokenHash) {
    db_.run("DELETE FROM sessions WHERE token_hash = $1", SqlValues().add(tokenHash));
}

void SqlSessionStore::removeAllOf(std::int64_t accountId) {
    db_.run("DELETE FROM sessions WHERE account_id = $1", SqlValues().add(accountId));
}

}  // namespace zanfolino::server
