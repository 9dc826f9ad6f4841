#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "storage/replay_store.h"

namespace zanfolino::server {

class Storage;

// Accepts each signed request once, keyed by everything that makes it distinct (path, access
// token, signature and timestamp), and keeps the keys in the database until their timestamp
// has left the window, so that a captured request is not accepted again after a restart.
class ReplayGuard {
public:
    ReplayGuard(Storage& storage, std::int64_t windowMs);

    // True the first time a request is offered, false for every repeat. Each accepted request
    // is one short transaction; every so many also delete the expired keys.
    bool accept(const SignedRequestKey& request, std::int64_t nowMs);

private:
    Storage& storage_;
    const std::int64_t windowMs_;
    std::atomic<unsigned> acceptedSinceCleanUp_{0};
};

}  // namespace zanfolino::server
