#include <stdexcept>

#include "storage/pg_stores.h"

namespace zanfolino::server {

void PgPushDeviceStore::add(const std::string& tokenHash, const std::string& address,
                            std::int64_t nowMs) {
    const PgResult r = db_.exec(
        "INSERT INTO push_devices (token_hash, created_ms, seen_ms, registered_from) VALUES "
        "($1, $2, $2, $3) ON CONFLICT DO NOTHING",
        PgParams().add(tokenHash).add(nowMs).add(address));
    if (r.affected() == 0) {
        throw std::runtime_error("device token collision");
    }
}

std::int64_t PgPushDeviceStore::unboundRegisteredFrom(const std::string& address,
                                                      std::int64_t sinceMs) {
    return db_
        .exec(
            "SELECT COUNT(*) FROM push_devices WHERE registered_from = $1 AND created_ms >= $2 "
            "AND session_hash IS NULL",
            PgParams().add(address).add(sinceMs))
        .integer(0, 0);
}

bool PgPushDeviceStore::exists(const std::string& tokenHash) {
    return db_.exec("SELECT 1 FROM push_devices WHERE token_hash = $1", PgParams().add(tokenHash))
               .rows() > 0;
}

bool PgPushDeviceStore::touch(const std::string& tokenHash, std::int64_t nowMs) {
    return db_.exec("UPDATE push_devices SET seen_ms = $2 WHERE token_hash = $1",
                    PgParams().add(tokenHash).add(nowMs))
               .affected() > 0;
}

void PgPushDeviceStore::bind(const std::string& tokenHash, const std::string& sessionHash) {
    db_.exec("UPDATE push_devices SET session_hash = $2 WHERE token_hash = $1",
             PgParams().add(tokenHash).add(sessionHash));
}

std::optional<std::int64_t> PgPushDeviceStore::accountOf(const std::string& tokenHash,
                                                         std::int64_t nowMs) {
    const PgResult r = db_.exec(
        "SELECT s.account_id FROM push_devices d JOIN sessions s "
        "ON s.token_hash = d.session_hash WHERE d.token_hash = $1 AND s.expires_ms > $2",
        PgParams().add(tokenHash).add(nowMs));
    if (r.rows() == 0) {
        return std::nullopt;
    }
    return r.integer(0, 0);
}

std::vector<std::string> PgPushDeviceStore::boundTo(std::int64_t accountId, std::int64_t nowMs) {
    const PgResult r = db_.exec(
        "SELECT d.token_hash FROM sessions s JOIN push_devices d "
        "ON d.session_hash = s.token_hash WHERE s.account_id = $1 AND s.expires_ms > $2 "
        "ORDER BY d.token_hash",
        PgParams().add(accountId).add(nowMs));
    std::vector<std::string> devices;
    devices.reserve(static_cast<std::size_t>(r.rows()));
    for (int row = 0; row < r.rows(); ++row) {
        devices.push_back(r.text(row, 0));
    }
    return devices;
}

void PgPushDeviceStore::pruneUnbound(std::int64_t beforeMs) {
    db_.exec("DELETE FROM push_devices WHERE session_hash IS NULL AND seen_ms < $1",
             PgParams().add(beforeMs));
}

}  // namespace zanfolino::server
