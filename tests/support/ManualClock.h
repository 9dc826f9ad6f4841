#pragma once

#include "platform/Clock.h"

namespace zanfolino::test {

// Virtual time: moves only when a test (or ManualScheduler) moves it.
class ManualClock final : public Clock {
public:
    qint64 nowMs() const override { return _epochStart + _sinceStart; }
    qint64 sinceStartMs() const override { return _sinceStart; }
    void advance(qint64 ms) { _sinceStart += ms; }
    void setEpochStart(qint64 ms) { _epochStart = ms; }

private:
    qint64 _epochStart = 1500000000000;
    qint64 _sinceStart = 0;
};

}  // namespace zanfolino::test
