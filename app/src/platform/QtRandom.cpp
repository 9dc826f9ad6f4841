#include "platform/QtRandom.h"

#include <QRandomGenerator>

namespace zanfolino {

double QtRandom::next() {
    return QRandomGenerator::global()->generateDouble();
}

int QtRandom::bounded(int bound) {
    return bound <= 0 ? 0 : static_cast<int>(QRandomGenerator::global()->bounded(bound));
}

}  // namespace zanfolino
