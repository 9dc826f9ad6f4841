#include "core/View.h"

namespace zanfolino {

View::View(QObject* parent) : QObject(parent) {}

void View::stopListening() {
    for (const auto& connection : std::as_const(_listening)) {
        disconnect(connection);
    }
    _listening.clear();
}

}  // namespace zanfolino
