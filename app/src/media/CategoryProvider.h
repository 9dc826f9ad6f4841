#pragma once

#include "media/ImageProvider.h"
#include "platform/QmlInstance.h"
#include "platform/SingleInstance.h"

namespace zanfolino {

// Category photos, by category photo id.
class CategoryProvider : public zanfolino::ImageProvider {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    // QML shares the app's one instance.
    static CategoryProvider* create(QQmlEngine*, QJSEngine*) { return qmlInstance(instance()); }
    static CategoryProvider& instance();

    // The photo with that id; a null image when there is none.
    QImage categoryById(const QString& id) const { return imageByName(id); }

private:
    // Made once, by instance(): QML's singleton is that instance, never one of its own.
    friend class SingleInstance<CategoryProvider>;
    CategoryProvider();
};

}  // namespace zanfolino
