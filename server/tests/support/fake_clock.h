#pragma once

#include <atomic>

#include "common/clock.h"

namespace zanfolino::server::testing {

// A clock that moves only when a test says so.
class FakeClock final : public Clock {
public:
    explicit FakeClock(std::int64_t startMs = 1'500'000'000'000) : now_(startMs) {}
    std::int64_t nowMs() const override { return now_.load(); }
    void advance(std::int64_t ms) { now_ += ms; }

private:
    std::atomic<std::int64_t> now_;
};

// The secret the tests' service instances use; 60 letters and digits like a real one.
inline constexpr const char* kTestSecret =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWX";

}  // namespace zanfolino::server::testing
