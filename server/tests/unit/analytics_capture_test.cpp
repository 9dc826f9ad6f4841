#include <gtest/gtest.h>

#include "analytics/analytics_capture.h"
#include "fake_clock.h"
#include "storage/sqlite_storage.h"

namespace zanfolino::server {
namespace {

using testing::FakeClock;

constexpr std::int64_t kDay = 24LL * 60 * 60 * 1000;

class AnalyticsCaptureTest : public ::testing::Test {
protected:
    static AnalyticsPolicy policy() {
        AnalyticsPolicy p;
        p.maxBytes = 200;
        p.viewsPerAddressPerMinute = 5;
        p.keepDays = 30;
        p.keepRows = 150;
        return p;
    }

    HttpResponse view(const std::string& query, const std::string& from = "192.0.2.1") {
        HttpRequest r;
        r.method = "GET";
        r.path = "analytics/piwik.php";
        r.query = query;
        r.remoteAddress = from;
        return capture.track(r);
    }

    std::size_t stored() {
        return storage.read([](Tx& tx) { return tx.pageViews().recent(100'000).size(); });
    }

    FakeClock clock;
    SqliteStorage storage{":memory:"};
    AnalyticsCapture capture{storage, clock, policy()};
};

TEST_F(AnalyticsCaptureTest, RefusesOversizedViewsAndFloodsOfOneAddress) {
    EXPECT_EQ(view("action_name=Start&pad=" + std::string(200, 'x')).status, 413);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(view("action_name=Start").status, 200) << i;
    }
    const HttpResponse refused = view("action_name=Start");
    EXPECT_EQ(refused.status, 429);
    EXPECT_NE(refused.body.find("\"code\":13"), std::string::npos);
    EXPECT_EQ(view("action_name=Start", "192.0.2.2").status, 200);
    EXPECT_EQ(stored(), 6u);
}

TEST_F(AnalyticsCaptureTest, KeepsTheNewestRowsAndNothingOlderThanItsDays) {
    for (int i = 0; i < 400; ++i) {
        clock.advance(60 * 1000);  // one a minute from one address stays within its rate
        ASSERT_EQ(view("action_name=Seite" + std::to_string(i)).status, 200);
    }
    EXPECT_LE(stored(), 150u + 100u);  // pruned every 100 views
    capture.prune();
    EXPECT_EQ(stored(), 150u);
    const auto newest = storage.read([](Tx& tx) { return tx.pageViews().recent(1); });
    EXPECT_EQ(newest.at(0).actionName, "Seite399");

    // An hour short of 30 days after the newest view: the views of its last hour are kept.
    clock.advance(30 * kDay - 60 * 60 * 1000);
    capture.prune();
    EXPECT_EQ(stored(), 61u);
    clock.advance(60 * 60 * 1000 + 1);
    capture.prune();
    EXPECT_EQ(stored(), 0u);
}

}  // namespace
}  // namespace zanfolino::server
