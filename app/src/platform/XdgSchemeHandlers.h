#pragma once

#include <QString>
#include <QStringList>

namespace zanfolino {

// The desktop's registry of URL handlers, as freedesktop.org desktops keep it: the applications
// associated with the MIME type "x-scheme-handler/<scheme>" in the mimeapps.list files and the
// mimeinfo.cache of the application folders. Only files are read; nothing is run.
class XdgSchemeHandlers {
public:
    // Folders in order of precedence, the user's first.
    struct Folders {
        QStringList config;  // $XDG_CONFIG_HOME, then $XDG_CONFIG_DIRS
        QStringList data;    // $XDG_DATA_HOME, then $XDG_DATA_DIRS
    };

    // The folders of this session, with the defaults of the base directory specification.
    static Folders fromEnvironment();

    explicit XdgSchemeHandlers(Folders folders);

    // The desktop file ids of the installed applications that take URLs of that scheme, the
    // preferred first; empty when none does.
    QStringList handlersFor(const QString& scheme) const;

private:
    bool installed(const QString& desktopId) const;

    Folders _folders;
};

}  // namespace zanfolino
