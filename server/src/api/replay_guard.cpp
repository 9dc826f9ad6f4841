#include "api/replay_guard.h"

#include "api/api_error.h"
#include "storage/storage.h"

namespace zanfolino::server {

namespace {

constexpr unsigned kCleanUpEvery = 256;

}  // namespace

ReplayGuard::ReplayGuard(Storage& storage, std::int64_t windowMs)
    : storage_(storage), windowMs_(windowMs) {}

void ReplayGuard::record(Tx& tx, const SignedRequestKey& request) {
    // A timestamp is valid until it lies a window behind the clock; only until then can the
    // request come again without being refused as stale.
    if (!tx.replays().remember(request, request.timestampMs + windowMs_)) {
        throw errors::replayed();
    }
}

void ReplayGuard::forgetExpiredNowAndThen(std::int64_t nowMs) {
    if (++recordedSinceCleanUp_ % kCleanUpEvery == 0) {
        storage_.transact([&](Tx& tx) { tx.replays().forgetExpired(nowMs); });
    }
}

}  // namespace zanfolino::server
