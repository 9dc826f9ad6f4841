#include "storage/sqlite_stores.h"

namespace zanfolino::server {

bool SqliteReplayStore::remember(const SignedRequestKey& key, std::int64_t expiresMs) {
    Statement s(db_,
                "INSERT INTO signed_requests (path, token_hash, hash, timestamp_ms, expires_ms) "
                "VALUES (?1, ?2, ?3, ?4, ?5)");
    s.bind(1, key.path).bind(2, key.tokenHash).bind(3, key.hash).bind(4, key.timestampMs);
    s.bind(5, expiresMs);
    return s.run();
}

bool SqliteReplayStore::known(const SignedRequestKey& key) {
    Statement s(db_,
                "SELECT 1 FROM signed_requests WHERE path = ?1 AND token_hash = ?2 AND hash = ?3 "
                "AND timestamp_ms = ?4");
    s.bind(1, key.path).bind(2, key.tokenHash).bind(3, key.hash).bind(4, key.timestampMs);
    return s.step();
}

void SqliteReplayStore::forgetExpired(std::int64_t nowMs) {
    Statement s(db_, "DELETE FROM signed_requests WHERE expires_ms <= ?1");
    s.bind(1, nowMs).run();
}

std::int64_t SqliteReplayStore::size() {
    Statement s(db_, "SELECT COUNT(*) FROM signed_requests");
    s.step();
    return s.columnInt(0);
}

}  // namespace zanfolino::server
