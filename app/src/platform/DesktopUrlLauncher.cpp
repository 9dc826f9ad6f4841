#include "platform/DesktopUrlLauncher.h"

#include <QDesktopServices>

namespace zanfolino {

DesktopUrlLauncher::DesktopUrlLauncher(XdgSchemeHandlers handlers)
    : _handlers(std::move(handlers)) {}

bool DesktopUrlLauncher::canOpen(const QUrl& url) const {
    return url.isValid() && !url.scheme().isEmpty() &&
           !_handlers.handlersFor(url.scheme()).isEmpty();
}

bool DesktopUrlLauncher::open(const QUrl& url) {
    return url.isValid() && QDesktopServices::openUrl(url);
}

}  // namespace zanfolino
