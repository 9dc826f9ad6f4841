/*
 * Keeps a retry step that doubles up to a ceiling, and derives waits from a step without changing
 * it.
 */
#include "platform/Backoff.h"

#include "platform/Random.h"

#include <algorithm>

namespace zanfolino {

Backoff::Backoff(qint64 firstMs, qint64 longestMs, Random* random)
    : _firstMs(firstMs), _longestMs(longestMs), _random(random), _stepMs(firstMs) {}

void Backoff::grow() {
    _stepMs = std::min(_stepMs * 2, _longestMs);
}

void Backoff::growFrom(qint64 delayMs) {
    _stepMs = std::min(std::max(_stepMs, delayMs) * 2, _longestMs);
}

qint64 Backoff::waitFor(qint64 delayMs) const {
    qint64 wait = std::min(delayMs, _longestMs);
    if (_random != nullptr) {
        // For a wait of 1001 the half is 500: a next() between 0 and 1 gives 501 to 1001.
        const qint64 half = wait / 2;  // whole milliseconds
        wait -= static_cast<qint64>(_random->next() * static_cast<double>(half));
    }
    return wait;
}

}  // namespace zanfolino
