/*
 * Collects counts and durations from the threads that serve requests and turns them into one text
 * for a scrape. answered() and started() update maps under one mutex, adding an entry the first
 * time an endpoint, status or pool appears; render() reads the maps under the same mutex. The
 * process-wide counters are atomics and are read after the lock is released, so they can be
 * slightly newer than the maps. The values of the moment come from the caller.
 */
#include "metrics/metrics.h"

#include <cstdio>

#include "common/service_counters.h"

namespace zanfolino::server {

namespace {

// A label value as the text format wants it: backslash, quote and newline escaped.
std::string label(const std::string& value) {
    // Works byte by byte, so UTF-8 passes unchanged; a value like a"b becomes a\"b. Without it a
    // quote would end the label early and spoil the scrape.
    std::string out;
    for (const char c : value) {
        if (c == '\\' || c == '"') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

// Up to six significant digits and no trailing zeros, so the bounds print as 0.001, 0.25 or 10.
// The longest such text is far below 32 characters.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

// Written once for each metric, before its samples, which have to follow as one group.
void header(std::string& out, const char* name, const char* type, const char* help) {
    out += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n";
}

// Metrics without labels get no braces at all: name, space, value.
void sample(std::string& out, const std::string& name, const std::string& labels,
            const std::string& value) {
    out += name;
    if (!labels.empty()) {
        out += "{" + labels + "}";
    }
    out += " " + value + "\n";
}

}  // namespace

// Takes no lock itself; the callers hold mutex_.
void Metrics::Histogram::observe(double seconds) {
    for (std::size_t i = 0; i < kBuckets.size(); ++i) {
        // Goes into the first bucket whose bound is not below the value: 0.03 s counts in the
        // bucket up to 0.05, and exactly 0.05 does too, as "le" means less or equal. A value of 12
        // s fits none and is held in count and sum alone, so it appears under +Inf.
        if (seconds <= kBuckets[i]) {
            ++counts[i];
            break;
        }
    }
    ++count;
    sum += seconds;
}

void Metrics::answered(const std::string& endpoint, int status, std::chrono::microseconds took) {
    const std::lock_guard lock(mutex_);
    // Counter and histogram change under the same lock, so a scrape sees a request in both or in
    // neither. 1500 microseconds are observed as 0.0015 s.
    ++requests_[{endpoint, status}];
    latency_[endpoint].observe(static_cast<double>(took.count()) / 1e6);
}

void Metrics::started(const std::string& pool, std::chrono::microseconds waited) {
    const std::lock_guard lock(mutex_);
    waits_[pool].observe(static_cast<double>(waited.count()) / 1e6);
}

std::string Metrics::render(const Now& now) const {
    std::string out;
    // Reads the maps it is given without locking, so it may be called only inside the block that
    // holds mutex_.
    const auto histograms = [&out](const char* name, const char* key,
                                   const std::map<std::string, Histogram>& all) {
        for (const auto& [which, h] : all) {
            const std::string base = std::string(key) + "=\"" + label(which) + "\"";
            // The format wants cumulative buckets while counts holds each bucket by itself: counts
            // of 2, 3, 0 are written as 2, 5, 5. The +Inf bucket takes the total count, which also
            // covers values above the last bound.
            std::uint64_t cumulative = 0;
            for (std::size_t i = 0; i < kBuckets.size(); ++i) {
                cumulative += h.counts[i];
                sample(out, std::string(name) + "_bucket",
                       base + ",le=\"" + number(kBuckets[i]) + "\"", std::to_string(cumulative));
            }
            sample(out, std::string(name) + "_bucket", base + ",le=\"+Inf\"",
                   std::to_string(h.count));
            sample(out, std::string(name) + "_sum", base, number(h.sum));
            sample(out, std::string(name) + "_count", base, std::to_string(h.count));
        }
    };
    {
        // Held while the text is built, so the threads recording requests wait that long; the
        // block ends before the parts that do not need it.
        const std::lock_guard lock(mutex_);
        header(out, "zanfolino_requests_total", "counter",
               "Requests answered, by endpoint and status.");
        for (const auto& [key, count] : requests_) {
            sample(out, "zanfolino_requests_total",
                   "endpoint=\"" + label(key.first) + "\",status=\"" + std::to_string(key.second) +
                       "\"",
                   std::to_string(count));
        }
        header(out, "zanfolino_request_duration_seconds", "histogram",
               "Time from the complete request to its answer, by endpoint.");
        histograms("zanfolino_request_duration_seconds", "endpoint", latency_);
        header(out, "zanfolino_queue_wait_seconds", "histogram",
               "Time a request waited for a worker, by pool.");
        histograms("zanfolino_queue_wait_seconds", "pool", waits_);
    }
    const ServiceCounters& counters = serviceCounters();
    const auto counter = [&out](const char* name, const char* help,
                                const std::atomic<std::uint64_t>& value) {
        header(out, name, "counter", help);
        // Relaxed is enough, as each counter stands alone and no other data is read on the
        // strength of its value.
        sample(out, name, {}, std::to_string(value.load(std::memory_order_relaxed)));
    };
    counter("zanfolino_logins_refused_total", "Logins refused by the limits on wrong passwords.",
            counters.loginsRefused);
    counter("zanfolino_pushes_sent_total", "Push messages written to open push channels.",
            counters.pushesSent);
    counter("zanfolino_pushes_dropped_total",
            "Pushes not sent because their devices could not be read.", counters.pushesDropped);
    counter("zanfolino_transaction_retries_total",
            "Storage transactions run again after a conflict with another one.",
            counters.transactionRetries);
    // Takes the value as finished text, so callers can pass sizes and signed numbers alike.
    const auto gauge = [&out](const char* name, const char* help, const std::string& value) {
        header(out, name, "gauge", help);
        sample(out, name, {}, value);
    };
    gauge("zanfolino_open_connections", "Open client connections.",
          std::to_string(now.openConnections));
    gauge("zanfolino_waiting_requests", "Requests waiting for a worker, over both pools.",
          std::to_string(now.waitingRequests));
    gauge("zanfolino_push_channels", "Open push channels of this process.",
          std::to_string(now.pushChannels));
    // A negative size means not known, and then the header is left out as well.
    if (now.databaseBytes >= 0) {
        gauge("zanfolino_database_bytes", "Size of the SQLite database with its write-ahead log.",
              std::to_string(now.databaseBytes));
    }
    return out;
}

}  // namespace zanfolino::server
