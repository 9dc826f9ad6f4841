#include "storage/pg_stores.h"

namespace zanfolino::server {

bool PgReplayStore::remember(const SignedRequestKey& key, std::int64_t expiresMs) {
    // A key another process is inserting at the same moment waits for it; once that one
    // committed, this transaction's write is a lost race, run again, which then finds the key.
    const PgResult r = db_.exec(
        "INSERT INTO signed_requests (path, token_hash, hash, timestamp_ms, expires_ms) "
        "VALUES ($1, $2, $3, $4, $5) ON CONFLICT DO NOTHING",
        PgParams()
            .add(key.path)
            .add(key.tokenHash)
            .add(key.hash)
            .add(key.timestampMs)
            .add(expiresMs));
    return r.affected() == 1;
}

bool PgReplayStore::known(const SignedRequestKey& key) {
    return db_.exec(
                  "SELECT 1 FROM signed_requests WHERE path = $1 AND token_hash = $2 AND hash "
                  "= $3 AND timestamp_ms = $4",
                  PgParams().add(key.path).add(key.tokenHash).add(key.hash).add(key.timestampMs))
               .rows() > 0;
}

void PgReplayStore::forgetExpired(std::int64_t nowMs) {
    db_.exec("DELETE FROM signed_requests WHERE expires_ms <= $1", PgParams().add(nowMs));
}

std::int64_t PgReplayStore::size() {
    return db_.exec("SELECT COUNT(*) FROM signed_requests").integer(0, 0);
}

}  // namespace zanfolino::server
