#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_set>

namespace zanfolino::server {

// Remembers the (timestamp, hash) pairs of accepted signed requests so that each is accepted once.
// Entries older than the timestamp window are forgotten: such a request is refused as stale anyway.
class ReplayGuard {
public:
    explicit ReplayGuard(std::int64_t windowMs) : windowMs_(windowMs) {}

    // True the first time a pair is offered, false for every repeat.
    bool accept(std::int64_t timestampMs, const std::string& hash, std::int64_t nowMs);

    std::size_t size() const;

private:
    struct Entry {
        std::int64_t timestampMs;
        std::string key;
    };

    void forgetOlderThan(std::int64_t limitMs);

    const std::int64_t windowMs_;
    mutable std::mutex mutex_;
    std::unordered_set<std::string> seen_;
    std::deque<Entry> order_;  // by time of acceptance
};

}  // namespace zanfolino::server
