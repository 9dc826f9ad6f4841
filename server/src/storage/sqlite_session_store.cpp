#include <stdexcept>

#include "storage/sqlite_stores.h"

namespace zanfolino::server {

void SqliteSessionStore::add(std::int64_t accountId, const SessionToken& session) {
    Statement prune(db_, "DELETE FROM sessions WHERE account_id = ?1 AND expires_ms <= ?2");
    prune.bind(1, accountId).bind(2, session.createdMs).run();
    Statement s(db_,
                "INSERT INTO sessions (token_hash, account_id, created_ms, expires_ms, "
                "device_type, device_key, app_version) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    s.bind(1, session.tokenHash).bind(2, accountId).bind(3, session.createdMs);
    s.bind(4, session.expiresMs).bind(5, session.device.type).bind(6, session.device.key);
    s.bind(7, session.device.appVersion);
    if (!s.run()) {
        throw std::runtime_error("session token collision");
    }
}

std::optional<std::int64_t> SqliteSessionStore::accountFor(const std::string& tokenHash,
                                                           std::int64_t nowMs) {
    Statement s(db_, "SELECT account_id FROM sessions WHERE token_hash = ?1 AND expires_ms > ?2");
    s.bind(1, tokenHash).bind(2, nowMs);
    if (!s.step()) {
        return std::nullopt;
    }
    return s.columnInt(0);
}

void SqliteSessionStore::remove(const std::string& tokenHash) {
    Statement s(db_, "DELETE FROM sessions WHERE token_hash = ?1");
    s.bind(1, tokenHash).run();
}

void SqliteSessionStore::removeAllOf(std::int64_t accountId) {
    Statement drop(db_, "DELETE FROM sessions WHERE account_id = ?1");
    drop.bind(1, accountId).run();
}

}  // namespace zanfolino::server
