#include "account/AvatarSelection.h"

#include "account/User.h"
#include "media/AvatarProvider.h"

namespace zanfolino {

AvatarSelection::AvatarSelection(QObject* parent) : QObject(parent) {
    auto& avatars = AvatarProvider::instance();
    connect(&avatars, &ImageProvider::imagesChanged, this, [this] {
        emit dataProviderChanged();
        follow();
    });
    connect(&User::instance(), &User::avatarPositionChanged, this, &AvatarSelection::follow);
    follow();
}

QStringList AvatarSelection::dataProvider() const {
    return AvatarProvider::instance().dataProvider();
}

void AvatarSelection::follow() {
    // Positions are positions in the names, known before every picture is decoded.
    const qsizetype count = AvatarProvider::instance().names().size();
    const quint32 position = User::instance().avatarPosition();
    int index = -1;
    if (count > 0) {
        index = position < static_cast<quint64>(count) ? static_cast<int>(position) : 0;
    }
    if (index != _selectedIndex) {
        _selectedIndex = index;
        emit selectedIndexChanged();
    }
}

void AvatarSelection::choose(int index) {
    // Compared with the record, not with what is drawn selected: while the record's position
    // lies outside the list the first avatar is drawn selected, and choosing it is a change.
    if (index < 0 || index >= AvatarProvider::instance().names().size() ||
        static_cast<quint32>(index) == User::instance().avatarPosition()) {
        return;
    }
    User::instance().setAvatarPosition(static_cast<quint32>(index));
    follow();
    emit change(index);
}

}  // namespace zanfolino
