#pragma once

#include <atomic>
#include <cstdint>

namespace zanfolino::server {

// Counts of events the metrics report, bumped where they happen in whatever subject (lock-free,
// process-wide; a count only ever grows).
struct ServiceCounters {
    std::atomic<std::uint64_t> loginsRefused{0};  // refused by the limits on failures (code 13)
    std::atomic<std::uint64_t> pushesSent{0};     // messages written to an open push channel
    std::atomic<std::uint64_t> pushesDropped{0};  // pushes lost: their devices could not be read
    std::atomic<std::uint64_t> transactionRetries{0};  // transactions run again after a conflict
};

inline ServiceCounters& serviceCounters() {
    static ServiceCounters counters;
    return counters;
}

inline void countUp(std::atomic<std::uint64_t>& counter, std::uint64_t n = 1) {
    counter.fetch_add(n, std::memory_order_relaxed);
}

}  // namespace zanfolino::server
