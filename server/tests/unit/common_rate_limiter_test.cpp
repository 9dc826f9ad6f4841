#include <gtest/gtest.h>

#include "common/rate_limiter.h"

namespace zanfolino::server {
namespace {

constexpr std::int64_t kMinute = 60 * 1000;

TEST(RateLimiter, AllowsABurstThenOneEachShareOfTheWindow) {
    RateLimiter limiter(3, 30 * kMinute);  // 3 at once, then one every 10 minutes
    std::int64_t now = 1'000'000;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(limiter.take("hans", now), 0) << i;
    }
    EXPECT_EQ(limiter.take("hans", now), 10 * kMinute);
    EXPECT_EQ(limiter.waitMs("grete", now), 0);  // keys count apart
    now += 10 * kMinute - 1;
    EXPECT_EQ(limiter.take("hans", now), 1);
    now += 1;
    EXPECT_EQ(limiter.take("hans", now), 0);
    EXPECT_EQ(limiter.take("hans", now), 10 * kMinute);
    // Rested for the whole window, the key has its full burst again.
    now += 30 * kMinute;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(limiter.take("hans", now), 0) << i;
    }
    limiter.forget("hans");
    EXPECT_EQ(limiter.waitMs("hans", now), 0);
}

TEST(RateLimiter, RecordCountsWithoutAsking) {
    RateLimiter limiter(2, 2 * kMinute);
    limiter.record("x", 0);
    limiter.record("x", 0);
    limiter.record("x", 0);  // over the limit: the wait grows with every further event
    EXPECT_EQ(limiter.waitMs("x", 0), 2 * kMinute);
}

TEST(RateLimiter, ZeroEventsMeansNoLimit) {
    RateLimiter limiter(0, kMinute);
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(limiter.take("x", 0), 0);
    }
    EXPECT_EQ(limiter.keys(), 0u);
}

TEST(RateLimiter, ANewLimitCountsForTheEventsSoFarToo) {
    RateLimiter limiter(3, 30 * kMinute);
    EXPECT_EQ(limiter.take("hans", 0), 0);
    EXPECT_EQ(limiter.take("hans", 0), 0);
    limiter.setEvents(1);                                // tighter: the two so far are over it
    EXPECT_EQ(limiter.waitMs("hans", 0), 20 * kMinute);  // no burst left: 20 minutes ahead
    limiter.setEvents(0);                                // off
    EXPECT_EQ(limiter.take("hans", 0), 0);
    limiter.setEvents(6);  // looser: 5 minutes a share, 25 of burst
    EXPECT_EQ(limiter.waitMs("hans", 0), 0);
}

TEST(RateLimiter, KeepsAtMostItsNumberOfKeys) {
    RateLimiter limiter(1, kMinute, 100);
    for (int i = 0; i < 1000; ++i) {
        limiter.record("name" + std::to_string(i), i);
    }
    EXPECT_LE(limiter.keys(), 100u);
    // The newest keys are the ones kept.
    EXPECT_GT(limiter.waitMs("name999", 999), 0);
}

}  // namespace
}  // namespace zanfolino::server
