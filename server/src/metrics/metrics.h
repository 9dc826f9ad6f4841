#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace zanfolino::server {

// What the service measures while it runs, rendered in the Prometheus text format (version
// 0.0.4). Requests are counted by endpoint and status, their latency and the queues' waits as
// histograms; the values of the moment (connections, queues, channels, database size) and the
// process-wide counts (ServiceCounters) are read when scraped. Thread-safe.
class Metrics {
public:
    // Upper bounds of the histograms' buckets, in seconds (+Inf follows).
    static constexpr std::array<double, 12> kBuckets = {0.001, 0.005, 0.01, 0.025, 0.05, 0.1,
                                                        0.25,  0.5,   1,    2.5,   5,    10};

    struct Now {
        std::size_t openConnections = 0;
        std::size_t waitingRequests = 0;
        std::size_t pushChannels = 0;
        std::int64_t databaseBytes = -1;  // -1: not known (left out)
    };

    void answered(const std::string& endpoint, int status, std::chrono::microseconds took);
    void started(const std::string& pool, std::chrono::microseconds waited);

    std::string render(const Now& now) const;

private:
    struct Histogram {
        std::array<std::uint64_t, kBuckets.size()> counts{};  // not cumulative
        std::uint64_t count = 0;
        double sum = 0;
        void observe(double seconds);
    };

    mutable std::mutex mutex_;
    std::map<std::pair<std::string, int>, std::uint64_t> requests_;
    std::map<std::string, Histogram> latency_;
    std::map<std::string, Histogram> waits_;
};

}  // namespace zanfolino::server
