#include "api/replay_guard.h"

namespace zanfolino::server {

bool ReplayGuard::accept(std::int64_t timestampMs, const std::string& hash, std::int64_t nowMs) {
    std::string key = std::to_string(timestampMs);
    key.push_back(' ');
    key += hash;
    const std::lock_guard lock(mutex_);
    forgetOlderThan(nowMs - windowMs_);
    if (!seen_.insert(key).second) {
        return false;
    }
    order_.push_back({timestampMs, std::move(key)});
    return true;
}

std::size_t ReplayGuard::size() const {
    const std::lock_guard lock(mutex_);
    return seen_.size();
}

void ReplayGuard::forgetOlderThan(std::int64_t limitMs) {
    // Acceptance order is nearly timestamp order; an entry with a later timestamp that sits in
    // front only delays forgetting the ones behind it, which is harmless.
    while (!order_.empty() && order_.front().timestampMs < limitMs) {
        seen_.erase(order_.front().key);
        order_.pop_front();
    }
}

}  // namespace zanfolino::server
