/*
 * Draws evenly below a bound; bounds 0 and 1 give 0 without advancing the engine.
 */
#include "rules/random.h"

namespace zanfolino::server::rules {

std::uint64_t SeededRandom::below(std::uint64_t bound) {
    if (bound <= 1) {
        return 0;
    }
    return std::uniform_int_distribution<std::uint64_t>(0, bound - 1)(engine_);
}

}  // namespace zanfolino::server::rules
