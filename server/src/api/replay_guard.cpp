#include "api/replay_guard.h"

#include "storage/storage.h"

namespace zanfolino::server {

namespace {

constexpr unsigned kCleanUpEvery = 256;

}  // namespace

ReplayGuard::ReplayGuard(Storage& storage, std::int64_t windowMs)
    : storage_(storage), windowMs_(windowMs) {}

bool ReplayGuard::accept(const SignedRequestKey& request, std::int64_t nowMs) {
    const bool cleanUp = ++acceptedSinceCleanUp_ % kCleanUpEvery == 0;
    // A timestamp is valid until it lies a window behind the clock; only until then can the
    // request come again without being refused as stale.
    return storage_.transact([&](Tx& tx) {
        if (cleanUp) {
            tx.replays().forgetExpired(nowMs);
        }
        return tx.replays().remember(request, request.timestampMs + windowMs_);
    });
}

}  // namespace zanfolino::server
