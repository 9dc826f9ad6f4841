#pragma once

#include <QtGlobal>

namespace zanfolino {

class Random;

// The waits between tries at something that failed: a step that starts at `firstMs` and doubles
// after each failure up to `longestMs`, back to the first once it worked. With a random source
// each wait is drawn between half and all of its step, so that the apps of a service that comes
// back do not all knock at the same instant; without one the wait is the step itself.
class Backoff {
public:
    Backoff(qint64 firstMs, qint64 longestMs, Random* random = nullptr);

    qint64 stepMs() const { return _stepMs; }
    // The step doubles, up to the longest.
    void grow();
    // The step doubles from `delayMs` where that is longer (a wait the caller chose itself).
    void growFrom(qint64 delayMs);
    // It worked: the next failure waits the first step again.
    void reset() { _stepMs = _firstMs; }
    // The wait for a step of `delayMs`: at most the longest, drawn from the random source's
    // next number when there is one.
    qint64 waitFor(qint64 delayMs) const;

private:
    qint64 _firstMs;
    qint64 _longestMs;
    Random* _random;
    qint64 _stepMs;
};

}  // namespace zanfolino
