/*
 * Feeds a few measurements into Metrics and compares single lines of the text that render() makes
 * of them, in the Prometheus text format. Requests and queue waits add up inside the object, while
 * momentary values such as open connections are handed over in Metrics::Now at each rendering.
 */
#include <gtest/gtest.h>

#include "metrics/metrics.h"

namespace zanfolino::server {
namespace {

using std::chrono::microseconds;

TEST(Metrics, HistogramsAreCumulativeAndLabelsEscaped) {
    Metrics metrics;
    metrics.answered("apiv2/apps/get/settings", 200, microseconds(800));     // 0.0008 s
    metrics.answered("apiv2/apps/get/settings", 200, microseconds(30'000));  // 0.03 s
    metrics.answered("apiv2/apps/get/settings", 429, microseconds(20'000'000));
    metrics.answered("odd\"name\\", 404, microseconds(1));
    metrics.started("storage", microseconds(2'000));
    Metrics::Now now;
    now.openConnections = 7;
    now.databaseBytes = 4096;
    const std::string text = metrics.render(now);
    // Matches whole lines only, so a value of 2 cannot pass for 20. The leading newline means that
    // the very first line of the text is never found.
    const auto has = [&text](const std::string& line) {
        return text.find("\n" + line + "\n") != std::string::npos;
    };
    EXPECT_TRUE(
        has(R"(zanfolino_requests_total{endpoint="apiv2/apps/get/settings",status="200"} 2)"))
        << text;
    EXPECT_TRUE(
        has(R"(zanfolino_requests_total{endpoint="apiv2/apps/get/settings",status="429"} 1)"));
    // The quote and the backslash of the name each get a backslash in front; the raw string shows
    // the text exactly as rendered.
    EXPECT_TRUE(has(R"(zanfolino_requests_total{endpoint="odd\"name\\",status="404"} 1)"));
    const std::string bucket =
        R"(zanfolino_request_duration_seconds_bucket{endpoint="apiv2/apps/get/settings",le=)";
    // Each bucket counts everything up to its bound: 0.0008 s is in from 0.001 on, 0.03 s only
    // from 0.05 on, and 20 s lies above 10 and shows in +Inf alone. Durations are kept per
    // endpoint, so the 429 answer counts here too.
    EXPECT_TRUE(has(bucket + R"("0.001"} 1)"));
    EXPECT_TRUE(has(bucket + R"("0.025"} 1)"));
    EXPECT_TRUE(has(bucket + R"("0.05"} 2)"));
    EXPECT_TRUE(has(bucket + R"("10"} 2)"));
    EXPECT_TRUE(has(bucket + R"("+Inf"} 3)"));
    EXPECT_TRUE(
        has(R"(zanfolino_request_duration_seconds_count{endpoint="apiv2/apps/get/settings"} 3)"));
    // 0.0008 + 0.03 + 20 seconds.
    EXPECT_TRUE(has(
        R"(zanfolino_request_duration_seconds_sum{endpoint="apiv2/apps/get/settings"} 20.0308)"));
    EXPECT_TRUE(has(R"(zanfolino_queue_wait_seconds_bucket{pool="storage",le="0.005"} 1)"));
    EXPECT_TRUE(has("zanfolino_open_connections 7"));
    EXPECT_TRUE(has("zanfolino_database_bytes 4096"));
    EXPECT_TRUE(has("# TYPE zanfolino_request_duration_seconds histogram"));
    EXPECT_EQ(text.back(), '\n');
}

}  // namespace
}  // namespace zanfolino::server
