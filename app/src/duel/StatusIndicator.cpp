#include "duel/StatusIndicator.h"

#include "platform/PropertyChange.h"

namespace zanfolino {

StatusIndicator::StatusIndicator(QObject* parent) : QObject(parent) {}

void StatusIndicator::setPoints(qint32 points) {
    assignChanged(_points, points, [this] { emit pointsChanged(); });
    setPdisplay(QString::number(points));
}

void StatusIndicator::setActive(bool active) {
    assignChanged(_active, active, [this] { emit activeChanged(); });
    if (active) {
        setState(_own ? PLAY : WAIT);
    } else {
        setState(_points == -1 ? EMPTY : POINTS);
    }
}

void StatusIndicator::setOwn(bool own) {
    assignChanged(_own, own, [this] { emit ownChanged(); });
}

void StatusIndicator::hidePoints() {
    setPdisplay(HIDDEN_POINTS);
}

void StatusIndicator::setState(const QString& state) {
    assignChanged(_state, state, [this] { emit stateChanged(); });
}

void StatusIndicator::setPdisplay(const QString& text) {
    assignChanged(_pdisplay, text, [this] { emit pdisplayChanged(); });
}

}  // namespace zanfolino
