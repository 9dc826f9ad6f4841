#pragma once

#include <cstdint>
#include <random>

namespace zanfolino::server::rules {

// The source of every random choice of the rules, injected so that tests can script it.
class Random {
public:
    virtual ~Random() = default;
    // A number from 0 to bound - 1; bound is at least 1.
    virtual std::uint64_t below(std::uint64_t bound) = 0;
};

// A seedable engine: the same seed gives the same choices. Not thread-safe; one per request or
// per worker.
class SeededRandom final : public Random {
public:
    explicit SeededRandom(std::uint64_t seed) : engine_(seed) {}
    std::uint64_t below(std::uint64_t bound) override;

private:
    std::mt19937_64 engine_;
};

}  // namespace zanfolino::server::rules
