#pragma once

#include "platform/Clock.h"

#include <QElapsedTimer>

namespace zanfolino {

class QtClock final : public Clock {
public:
    QtClock();
    qint64 nowMs() const override;
    qint64 sinceStartMs() const override;

private:
    QElapsedTimer _started;
};

}  // namespace zanfolino
