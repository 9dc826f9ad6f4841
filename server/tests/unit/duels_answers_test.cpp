#include <gtest/gtest.h>

#include <ctime>

#include "duels/duel_answers.h"

namespace zanfolino::server {
namespace {

TEST(IsoUtc, WritesTheUtcDateAndTimeToTheSecond) {
    struct Case {
        std::int64_t ms;
        const char* text;
    };
    const Case cases[] = {
        {0, "1970-01-01T00:00:00Z"},
        {999, "1970-01-01T00:00:00Z"},
        {-1, "1969-12-31T23:59:59Z"},
        {951'782'400'000, "2000-02-29T00:00:00Z"},
        {1'709'251'199'999, "2024-02-29T23:59:59Z"},
        {1'735'689'599'000, "2024-12-31T23:59:59Z"},
        {4'102'444'800'000, "2100-01-01T00:00:00Z"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isoUtc(c.ms), c.text) << c.ms;
    }
    // Every day over four centuries against the C library.
    for (std::int64_t day = -25'000; day < 150'000; day += 1) {
        const std::int64_t seconds = day * 86'400 + (day * 7'919) % 86'400;
        const std::time_t t = static_cast<std::time_t>(seconds);
        std::tm utc{};
        gmtime_r(&t, &utc);
        char expected[64];
        std::strftime(expected, sizeof expected, "%Y-%m-%dT%H:%M:%SZ", &utc);
        ASSERT_EQ(isoUtc(seconds * 1000), expected) << seconds;
    }
}

}  // namespace
}  // namespace zanfolino::server
