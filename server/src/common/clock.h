#pragma once

#include <chrono>
#include <cstdint>

namespace zanfolino::server {

// Milliseconds since 1970-01-01 UTC. Injected wherever time decides an outcome (signature window,
// token and reset-link expiry), so tests can move time without sleeping.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t nowMs() const = 0;
};

class SystemClock final : public Clock {
public:
    std::int64_t nowMs() const override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    }
};

}  // namespace zanfolino::server
