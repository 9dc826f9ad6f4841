#pragma once

#include <atomic>
#include <cstdint>

#include "common/rate_limiter.h"
#include "http/http_types.h"

namespace zanfolino::server {

class Clock;
class Storage;

struct AnalyticsPolicy {
    std::size_t maxBytes = 4096;         // query and body of one page view
    int viewsPerAddressPerMinute = 120;  // 0: no limit
    int keepDays = 30;                   // older views are deleted
    std::int64_t keepRows = 50'000;      // and beyond this many, the oldest
};

// The capture behind the app's tracker: records page views (anyone may send them, so each is
// bounded in size and each address in rate) and keeps only the recent ones, so that the table
// stays within keepRows × maxBytes however much is sent.
class AnalyticsCapture {
public:
    AnalyticsCapture(Storage& storage, const Clock& clock, AnalyticsPolicy policy);

    // piwik.php: records one page view, answers the 1×1 GIF.
    HttpResponse track(const HttpRequest& request);
    // views.json: the recent views, for this machine only.
    HttpResponse list(const HttpRequest& request);
    // Deletes what is older than keepDays or beyond keepRows. Runs at start and every so many
    // recorded views.
    void prune();

private:
    Storage& storage_;
    const Clock& clock_;
    const AnalyticsPolicy policy_;
    RateLimiter byAddress_;
    std::atomic<unsigned> recordedSincePrune_{0};
};

}  // namespace zanfolino::server
