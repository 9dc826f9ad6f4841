#pragma once

#include "platform/Scheduler.h"

#include <functional>

namespace zanfolino {

// Moves one number from a start to an end value over a duration, easing out quadratically
// (fast at first, slowing down to the end). Steps run on the platform scheduler, so tests
// drive them in virtual time.
class Tween {
public:
    static constexpr qint64 FRAME_MS = 16;

    using Step = std::function<void(qreal value)>;
    explicit Tween(Step step) : _step(std::move(step)) {}
    ~Tween();
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // Starts from `from` (replacing a run in progress); `done` runs after the last step.
    void start(qreal from, qreal to, qint64 durationMs, std::function<void()> done = {});
    void stop();
    bool running() const { return _timer != Scheduler::NoTimer; }

    // Quadratic ease-out of progress t in [0, 1].
    static qreal easeOut(qreal t) { return t * (2 - t); }

private:
    void tick();

    Step _step;
    std::function<void()> _done;
    qreal _from = 0;
    qreal _to = 0;
    qint64 _startMs = 0;
    qint64 _durationMs = 0;
    Scheduler::TimerId _timer = Scheduler::NoTimer;
};

}  // namespace zanfolino
