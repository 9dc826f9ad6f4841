#pragma once

#include "platform/UrlLauncher.h"
#include "platform/XdgSchemeHandlers.h"

namespace zanfolino {

// URLs on a Linux desktop: a scheme can be opened when the desktop's registry names an
// installed handler for it; opening hands the URL to the desktop (QDesktopServices).
class DesktopUrlLauncher final : public UrlLauncher {
public:
    explicit DesktopUrlLauncher(
        XdgSchemeHandlers handlers = XdgSchemeHandlers(XdgSchemeHandlers::fromEnvironment()));

    bool canOpen(const QUrl& url) const override;
    bool open(const QUrl& url) override;

private:
    XdgSchemeHandlers _handlers;
};

}  // namespace zanfolino
