#include <stdexcept>

#include "storage/pg_stores.h"

namespace zanfolino::server {

void PgSessionStore::add(std::int64_t accountId, const SessionToken& session) {
    db_.exec("DELETE FROM sessions WHERE account_id = $1 AND expires_ms <= $2",
             PgParams().add(accountId).add(session.createdMs));
    const PgResult r = db_.exec(
        "INSERT INTO sessions (token_hash, account_id, created_ms, expires_ms, device_type, "
        "device_key, app_version) VALUES ($1, $2, $3, $4, $5, $6, $7) ON CONFLICT DO NOTHING",
        PgParams()
            .add(session.tokenHash)
            .add(accountId)
            .add(session.createdMs)
            .add(session.expiresMs)
            .add(session.device.type)
            .add(session.device.key)
            .add(session.device.appVersion));
    if (r.affected() == 0) {
        throw std::runtime_error("session token collision");
    }
}

std::optional<std::int64_t> PgSessionStore::accountFor(const std::string& tokenHash,
                                                       std::int64_t nowMs) {
    const PgResult r =
        db_.exec("SELECT account_id FROM sessions WHERE token_hash = $1 AND expires_ms > $2",
                 PgParams().add(tokenHash).add(nowMs));
    if (r.rows() == 0) {
        return std::nullopt;
    }
    return r.integer(0, 0);
}

void PgSessionStore::remove(const std::string& tokenHash) {
    db_.exec("DELETE FROM sessions WHERE token_hash = $1", PgParams().add(tokenHash));
}

void PgSessionStore::removeAllOf(std::int64_t accountId) {
    db_.exec("DELETE FROM sessions WHERE account_id = $1", PgParams().add(accountId));
}

}  // namespace zanfolino::server
