#include "storage/sqlite_stores.h"

namespace zanfolino::server {

void SqlitePushDeviceStore::add(const std::string& tokenHash, const std::string& address,
                                std::int64_t nowMs) {
    Statement s(db_,
                "INSERT INTO push_devices (token_hash, created_ms, seen_ms, registered_from) "
                "VALUES (?1, ?2, ?2, ?3)");
    s.bind(1, tokenHash).bind(2, nowMs).bind(3, address);
    if (!s.run()) {
        throw std::runtime_error("device token collision");
    }
}

std::int64_t SqlitePushDeviceStore::unboundRegisteredFrom(const std::string& address,
                                                          std::int64_t sinceMs) {
    Statement s(db_,
                "SELECT COUNT(*) FROM push_devices WHERE registered_from = ?1 AND created_ms >= ?2 "
                "AND session_hash IS NULL");
    s.bind(1, address).bind(2, sinceMs);
    s.step();
    return s.columnInt(0);
}

bool SqlitePushDeviceStore::exists(const std::string& tokenHash) {
    Statement s(db_, "SELECT 1 FROM push_devices WHERE token_hash = ?1");
    s.bind(1, tokenHash);
    return s.step();
}

bool SqlitePushDeviceStore::touch(const std::string& tokenHash, std::int64_t nowMs) {
    Statement s(db_, "UPDATE push_devices SET seen_ms = ?2 WHERE token_hash = ?1");
    s.bind(1, tokenHash).bind(2, nowMs).run();
    return db_.changes() > 0;
}

void SqlitePushDeviceStore::bind(const std::string& tokenHash, const std::string& sessionHash) {
    Statement s(db_, "UPDATE push_devices SET session_hash = ?2 WHERE token_hash = ?1");
    s.bind(1, tokenHash).bind(2, sessionHash).run();
}

std::optional<std::int64_t> SqlitePushDeviceStore::accountOf(const std::string& tokenHash,
                                                             std::int64_t nowMs) {
    Statement s(db_,
                "SELECT s.account_id FROM push_devices d JOIN sessions s "
                "ON s.token_hash = d.session_hash WHERE d.token_hash = ?1 AND s.expires_ms > ?2");
    s.bind(1, tokenHash).bind(2, nowMs);
    if (!s.step()) {
        return std::nullopt;
    }
    return s.columnInt(0);
}

std::vector<std::string> SqlitePushDeviceStore::boundTo(std::int64_t accountId,
                                                        std::int64_t nowMs) {
    Statement s(db_,
                "SELECT d.token_hash FROM sessions s JOIN push_devices d "
                "ON d.session_hash = s.token_hash WHERE s.account_id = ?1 AND s.expires_ms > ?2");
    s.bind(1, accountId).bind(2, nowMs);
    std::vector<std::string> devices;
    while (s.step()) {
        devices.push_back(s.columnText(0));
    }
    return devices;
}

void SqlitePushDeviceStore::pruneUnbound(std::int64_t beforeMs) {
    Statement s(db_, "DELETE FROM push_devices WHERE session_hash IS NULL AND seen_ms < ?1");
    s.bind(1, beforeMs).run();
}

}  // namespace zanfolino::server
