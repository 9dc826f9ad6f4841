#include "core/View.h"

namespace zanfolino {

View::View(QObject* parent) : QObject(parent) {}

void View::setChrome(const Chrome& chrome) {
    if (chrome == _chrome) {
        return;
    }
    _chrome = chrome;
    emit chromeChanged();
}

void View::stopListening() {
    for (const auto& connection : std::as_const(_listening)) {
        disconnect(connection);
    }
    _listening.clear();
}

}  // namespace zanfolino
