#pragma once

#include "media/ImageProvider.h"

namespace zanfolino {

// Player avatars; their names are the service's avatar ids.
class AvatarProvider : public zanfolino::ImageProvider {
    Q_OBJECT
    // Image URLs of every avatar in `images` order, for the avatar choice; a position in it
    // is a position in `names`.
    Q_PROPERTY(QStringList dataProvider READ dataProvider NOTIFY imagesChanged)

public:
    static AvatarProvider& instance();
    AvatarProvider();

    // The avatar picture with that id; a null image when there is none.
    QImage getAvatarByID(const QString& id) const { return imageByName(id); }
    // An id drawn with equal chance from `names`; empty when there are none.
    QString getRandomAvatarID() const;
    QStringList dataProvider() const { return urls(); }
};

}  // namespace zanfolino
