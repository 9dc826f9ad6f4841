#pragma once

#include "platform/Scheduler.h"

#include <QHash>
#include <QObject>

class QTimer;

namespace zanfolino {

class QtScheduler final : public QObject, public Scheduler {
public:
    explicit QtScheduler(QObject* parent = nullptr);
    ~QtScheduler() override;
    TimerId schedule(qint64 delayMs, std::function<void()> task) override;
    void cancel(TimerId id) override;

private:
    TimerId _next = 1;
    QHash<TimerId, QTimer*> _timers;
};

}  // namespace zanfolino
