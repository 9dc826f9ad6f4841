#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "storage/replay_store.h"

namespace zanfolino::server {

class Storage;
class Tx;

// Accepts each signed request once, keyed by everything that makes it distinct (path, access
// token, signature and timestamp), and keeps the keys in the database until their timestamp
// has left the window, so that a captured request is not accepted again after a restart. The
// key is recorded in the transaction of the request's own work, so that it is kept exactly when
// the work is: a request refused by its rules, or lost in a crash before its commit, may come
// again and is done then.
class ReplayGuard {
public:
    ReplayGuard(Storage& storage, std::int64_t windowMs);

    // Records the request in the caller's transaction; throws the code-10 error for a repeat.
    void record(Tx& tx, const SignedRequestKey& request);
    // Every so many recorded requests, deletes the expired keys (a transaction of its own: the
    // requests' own transactions stay small).
    void forgetExpiredNowAndThen(std::int64_t nowMs);

private:
    Storage& storage_;
    const std::int64_t windowMs_;
    std::atomic<unsigned> recordedSinceCleanUp_{0};
};

}  // namespace zanfolino::server
