#pragma once

#include "media/ImageProvider.h"
#include "platform/QmlInstance.h"
#include "platform/SingleInstance.h"

namespace zanfolino {

// Player avatars; their names are the service's avatar ids.
class AvatarProvider : public zanfolino::ImageProvider {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Image URLs of every avatar in `images` order, for the avatar choice; a position in it
    // is a position in `names`.
    Q_PROPERTY(QStringList dataProvider READ dataProvider NOTIFY imagesChanged)

public:
    // QML shares the app's one instance.
    static AvatarProvider* create(QQmlEngine*, QJSEngine*) { return qmlInstance(instance()); }
    static AvatarProvider& instance();

    // The avatar picture with that id; a null image when there is none.
    QImage avatarById(const QString& id) const { return imageByName(id); }
    // An id drawn with equal chance from `names`; empty when there are none.
    QString randomAvatarId() const;
    QStringList dataProvider() const { return urls(); }

private:
    // Made once, by instance(): QML's singleton is that instance, never one of its own.
    friend class SingleInstance<AvatarProvider>;
    AvatarProvider();
};

}  // namespace zanfolino
