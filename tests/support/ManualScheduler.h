#pragma once

#include "ManualClock.h"
#include "platform/Scheduler.h"

#include <map>
#include <utility>

namespace zanfolino::test {

// Timers on virtual time. advance() runs every task that falls due, in due order, moving the
// linked clock to each task's time before running it.
class ManualScheduler final : public Scheduler {
public:
    explicit ManualScheduler(ManualClock& clock) : _clock(clock) {}

    TimerId schedule(qint64 delayMs, std::function<void()> task) override {
        const TimerId id = _next++;
        _tasks.emplace(std::make_pair(_now + std::max<qint64>(0, delayMs), id), std::move(task));
        return id;
    }

    void cancel(TimerId id) override {
        for (auto it = _tasks.begin(); it != _tasks.end(); ++it) {
            if (it->first.second == id) {
                _tasks.erase(it);
                return;
            }
        }
    }

    void advance(qint64 ms) {
        const qint64 end = _now + ms;
        while (!_tasks.empty() && _tasks.begin()->first.first <= end) {
            auto node = _tasks.extract(_tasks.begin());
            moveTo(node.key().first);
            node.mapped()();
        }
        moveTo(end);
    }

    // Runs what is due now (zero-delay tasks).
    void runDue() { advance(0); }
    qsizetype pending() const { return static_cast<qsizetype>(_tasks.size()); }
    // How long until the next task falls due; -1 when none waits.
    qint64 nextDueIn() const { return _tasks.empty() ? -1 : _tasks.begin()->first.first - _now; }
    qint64 now() const { return _now; }

private:
    void moveTo(qint64 time) {
        _clock.advance(time - _now);
        _now = time;
    }

    ManualClock& _clock;
    qint64 _now = 0;
    TimerId _next = 1;
    std::map<std::pair<qint64, TimerId>, std::function<void()>> _tasks;
};

}  // namespace zanfolino::test
