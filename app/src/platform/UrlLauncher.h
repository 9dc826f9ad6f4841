#pragma once

#include <QUrl>

namespace zanfolino {

// Hands URLs to the system: whether an installed app takes a URL, and opening it there.
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    // Whether an installed app handles the URL's scheme.
    virtual bool canOpen(const QUrl& url) const = 0;
    // False when the system took no app for it.
    virtual bool open(const QUrl& url) = 0;
};

}  // namespace zanfolino
