#include "core/ViewHandler.h"

#include "platform/SingleInstance.h"

namespace zanfolino {

ViewHandler& ViewHandler::instance() {
    return SingleInstance<ViewHandler>::get();
}

ViewHandler::ViewHandler() = default;

void ViewHandler::setMainNaviHeight(qreal height) {
    if (qFuzzyCompare(height + 1, _mainNaviHeight + 1)) {
        return;
    }
    _mainNaviHeight = height;
    emit propertyChange(QStringLiteral("mainNaviHeight"));
}

}  // namespace zanfolino
