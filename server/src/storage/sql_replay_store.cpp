#include "storage/sql_stores.h"

namespace zanfolino::server {

bool SqlReplayStore::remember(const SignedRequestKey& key, std::int64_t expiresMs) {
    // A key another process is inserting at the same moment (PostgreSQL) waits for it; once that
    // one committed, this transaction's write is a lost race, run again, which then finds the key.
    return db_.run(
               "INSERT INTO signed_requests (path, token_hash, hash, timestamp_ms, expires_ms) "
               "VALUES ($1, $2, $3, $4, $5) ON CONFLICT DO NOTHING",
               SqlValues()
                   .add(key.path)
                   .add(key.tokenHash)
                   .add(key.hash)
                   .add(key.timestampMs)
                   .add(expiresMs)) == 1;
}

bool SqlReplayStore::known(const SignedRequestKey& key) {
    return db_
        .query(
            "SELECT 1 FROM signed_requests WHERE path = $1 AND token_hash = $2 AND hash "
            "= $3 AND timestamp_ms = $4",
            SqlValues().add(key.path).add(key.tokenHash).add(key.hash).add(key.timestampMs))
        .next();
}

void SqlReplayStore::forgetExpired(std::int64_t nowMs) {
    db_.run("DELETE FROM signed_requests WHERE expires_ms <= $1", SqlValues().add(nowMs));
}

std::int64_t SqlReplayStore::size() {
    SqlRows r = db_.query("SELECT COUNT(*) FROM signed_requests");
    r.next();
    return r.integer(0);
}

}  // namespace zanfolino::server
