#include "media/Tween.h"

#include "platform/Clock.h"
#include "platform/Platform.h"

#include <algorithm>

namespace zanfolino {

namespace {
qint64 now() {
    return Platform::get<Clock>().sinceStartMs();
}
Scheduler& scheduler() {
    return Platform::get<Scheduler>();
}
}  // namespace

Tween::~Tween() {
    stop();
}

void Tween::start(qreal from, qreal to, qint64 durationMs, std::function<void()> done) {
    stop();
    _from = from;
    _to = to;
    _durationMs = std::max<qint64>(0, durationMs);
    _done = std::move(done);
    _startMs = now();
    _step(from);
    _timer = scheduler().schedule(std::min(FRAME_MS, _durationMs), [this] { tick(); });
}

void Tween::stop() {
    if (_timer != Scheduler::NoTimer) {
        scheduler().cancel(_timer);
        _timer = Scheduler::NoTimer;
    }
    _done = nullptr;
}

void Tween::tick() {
    _timer = Scheduler::NoTimer;
    const qint64 elapsed = now() - _startMs;
    if (elapsed < _durationMs) {
        const qreal t = static_cast<qreal>(elapsed) / static_cast<qreal>(_durationMs);
        _step(_from + (_to - _from) * easeOut(t));
        _timer =
            scheduler().schedule(std::min(FRAME_MS, _durationMs - elapsed), [this] { tick(); });
        return;
    }
    _step(_to);
    auto done = std::move(_done);
    _done = nullptr;
    if (done) {
        done();  // may start this tween again
    }
}

}  // namespace zanfolino
