#include "platform/QtClock.h"

#include <QDateTime>

namespace zanfolino {

QtClock::QtClock() {
    _started.start();
}

qint64 QtClock::nowMs() const {
    return QDateTime::currentMSecsSinceEpoch();
}

qint64 QtClock::sinceStartMs() const {
    return _started.elapsed();
}

}  // namespace zanfolino
