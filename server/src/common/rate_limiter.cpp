#include "common/rate_limiter.h"

#include <algorithm>

namespace zanfolino::server {

RateLimiter::RateLimiter(int events, std::int64_t windowMs, std::size_t maxKeys)
    : windowMs_(windowMs),
      intervalMs_(events > 0 ? std::max<std::int64_t>(1, windowMs / events) : 0),
      burstMs_(events > 0 ? windowMs - intervalMs_ : 0),
      maxKeys_(std::max<std::size_t>(1, maxKeys)) {}

void RateLimiter::setEvents(int events) {
    const std::lock_guard lock(mutex_);
    intervalMs_ = events > 0 ? std::max<std::int64_t>(1, windowMs_ / events) : 0;
    burstMs_ = events > 0 ? windowMs_ - intervalMs_ : 0;
}

std::int64_t RateLimiter::waitMs(const std::string& key, std::int64_t nowMs) const {
    const std::lock_guard lock(mutex_);
    return waitLocked(key, nowMs);
}

void RateLimiter::record(const std::string& key, std::int64_t nowMs) {
    const std::lock_guard lock(mutex_);
    recordLocked(key, nowMs);
}

std::int64_t RateLimiter::take(const std::string& key, std::int64_t nowMs) {
    const std::lock_guard lock(mutex_);
    const std::int64_t wait = waitLocked(key, nowMs);
    if (wait == 0) {
        recordLocked(key, nowMs);
    }
    return wait;
}

void RateLimiter::forget(const std::string& key) {
    const std::lock_guard lock(mutex_);
    emptyAt_.erase(key);
}

std::size_t RateLimiter::keys() const {
    const std::lock_guard lock(mutex_);
    return emptyAt_.size();
}

std::int64_t RateLimiter::waitLocked(const std::string& key, std::int64_t nowMs) const {
    if (intervalMs_ == 0) {
        return 0;
    }
    const auto it = emptyAt_.find(key);
    if (it == emptyAt_.end()) {
        return 0;
    }
    // One more event fits while the count runs at most a burst ahead of now.
    return std::max<std::int64_t>(0, it->second - nowMs - burstMs_);
}

void RateLimiter::recordLocked(const std::string& key, std::int64_t nowMs) {
    if (intervalMs_ == 0) {
        return;
    }
    auto it = emptyAt_.find(key);
    if (it == emptyAt_.end()) {
        makeRoom(nowMs);
        it = emptyAt_.emplace(key, nowMs).first;
    }
    it->second = std::max(it->second, nowMs) + intervalMs_;
}

void RateLimiter::makeRoom(std::int64_t nowMs) {
    if (emptyAt_.size() < maxKeys_) {
        return;
    }
    std::erase_if(emptyAt_, [&](const auto& entry) { return entry.second <= nowMs; });
    if (emptyAt_.size() < maxKeys_) {
        return;
    }
    // Every key is still counting: give up the one closest to running down.
    const auto soonest =
        std::min_element(emptyAt_.begin(), emptyAt_.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    emptyAt_.erase(soonest);
}

}  // namespace zanfolino::server
