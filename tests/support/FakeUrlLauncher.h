#pragma once

#include "platform/UrlLauncher.h"

#include <QList>
#include <QStringList>

namespace zanfolino::test {

// URL schemes "installed" by the test; records the URLs it was asked about and opened.
class FakeUrlLauncher final : public UrlLauncher {
public:
    QStringList schemes;  // the schemes that an app takes
    bool opens = true;    // what open() answers for those

    bool canOpen(const QUrl& url) const override {
        probed.append(url);
        return schemes.contains(url.scheme());
    }
    bool open(const QUrl& url) override {
        opened.append(url);
        return opens && schemes.contains(url.scheme());
    }

    mutable QList<QUrl> probed;
    QList<QUrl> opened;
};

}  // namespace zanfolino::test
