#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace zanfolino::server {

// Allows `events` per `windowMs` for each key (an account, an address): the first `events` at
// once, then one more each window/events. A key that has rested that long is forgotten, and
// the number of keys kept is bounded, so that a flood of made-up names cannot grow it without
// end. Thread-safe; time comes in as milliseconds, so tests need no clock.
class RateLimiter {
public:
    // events 0: no limit.
    RateLimiter(int events, std::int64_t windowMs, std::size_t maxKeys = 100'000);

    // 0 when one more event of the key is allowed now, else the milliseconds until it is.
    std::int64_t waitMs(const std::string& key, std::int64_t nowMs) const;
    // Counts one event of the key.
    void record(const std::string& key, std::int64_t nowMs);
    // waitMs and, when it is 0, record, as one step.
    std::int64_t take(const std::string& key, std::int64_t nowMs);
    // The key starts afresh (a successful login clears its account's failures).
    void forget(const std::string& key);

    std::size_t keys() const;
    // A new number of events per window (0: no limit), for the counts so far too: the operator
    // changes a limit on a running service.
    void setEvents(int events);

private:
    std::int64_t waitLocked(const std::string& key, std::int64_t nowMs) const;
    void recordLocked(const std::string& key, std::int64_t nowMs);
    void makeRoom(std::int64_t nowMs);

    const std::int64_t windowMs_;
    std::int64_t intervalMs_;  // window / events: one event's share of the window
    std::int64_t burstMs_;     // window - interval: how far ahead the count may run
    const std::size_t maxKeys_;
    mutable std::mutex mutex_;
    // Per key the time at which its count has run down to nothing.
    std::unordered_map<std::string, std::int64_t> emptyAt_;
};

}  // namespace zanfolino::server
