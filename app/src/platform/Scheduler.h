#pragma once

#include <QtGlobal>
#include <functional>

namespace zanfolino {

// One-shot timers on the UI thread.
class Scheduler {
public:
    using TimerId = quint64;
    static constexpr TimerId NoTimer = 0;

    virtual ~Scheduler() = default;
    // Runs `task` once after `delayMs`; returns a handle for cancel(). Never returns NoTimer.
    virtual TimerId schedule(qint64 delayMs, std::function<void()> task) = 0;
    // Cancels a pending timer; unknown or already fired handles are ignored.
    virtual void cancel(TimerId id) = 0;
};

}  // namespace zanfolino
