#pragma once

#include "media/ImageProvider.h"
#include "platform/QmlInstance.h"
#include "platform/SingleInstance.h"

namespace zanfolino {

// The game's own logos; they fill up the pages of the sponsor splash.
class CorporateProvider : public zanfolino::ImageProvider {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    // QML shares the app's one instance.
    static CorporateProvider* create(QQmlEngine*, QJSEngine*) { return qmlInstance(instance()); }
    static CorporateProvider& instance();

private:
    // Made once, by instance(): QML's singleton is that instance, never one of its own.
    friend class SingleInstance<CorporateProvider>;
    CorporateProvider();
};

}  // namespace zanfolino
