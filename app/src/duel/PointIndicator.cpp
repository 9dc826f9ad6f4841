#include "duel/PointIndicator.h"

#include "platform/PropertyChange.h"

namespace zanfolino {

PointIndicator::PointIndicator(QObject* parent) : QObject(parent) {}

void PointIndicator::setState(const QString& state) {
    if (state != BLANK && state != CORRECT && state != WRONG && state != HIDDEN) {
        return;
    }
    assignChanged(_state, state, [this] { emit stateChanged(); });
}

QColor PointIndicator::colorOf(const QString& state) {
    if (state == CORRECT) {
        return QColor::fromRgb(0x69A12B);
    }
    if (state == WRONG) {
        return QColor::fromRgb(0xF84747);
    }
    if (state == HIDDEN) {
        return QColor::fromRgb(0xA5A5A5);
    }
    return QColor::fromRgb(0xE5E5E5);
}

}  // namespace zanfolino
