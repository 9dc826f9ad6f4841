#include "platform/QtScheduler.h"

#include <QTimer>
#include <algorithm>
#include <limits>

namespace zanfolino {

QtScheduler::QtScheduler(QObject* parent) : QObject(parent) {}

QtScheduler::~QtScheduler() {
    qDeleteAll(_timers);
}

Scheduler::TimerId QtScheduler::schedule(qint64 delayMs, std::function<void()> task) {
    const TimerId id = _next++;
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, [this, id, task = std::move(task)]() {
        if (auto* fired = _timers.take(id)) {
            fired->deleteLater();
        }
        task();
    });
    _timers.insert(id, timer);
    timer->start(static_cast<int>(std::clamp<qint64>(delayMs, 0, std::numeric_limits<int>::max())));
    return id;
}

void QtScheduler::cancel(TimerId id) {
    if (auto* timer = _timers.take(id)) {
        timer->stop();
        timer->deleteLater();
    }
}

}  // namespace zanfolino
