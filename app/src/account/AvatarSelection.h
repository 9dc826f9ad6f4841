#pragma once

#include <QtQml/qqml.h>
#include <QObject>
#include <QStringList>

namespace zanfolino {

// The avatar picker: one row of the avatar cache's pictures in the order of its names, one of
// them always selected. The selection mirrors User.avatarPosition both ways: the program's changes
// of User.avatarPosition move it, a choice of the player sets User.avatarPosition.
class AvatarSelection : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(AvatarSelectionModel)
    QML_UNCREATABLE("owned by its screen")
    // Image URLs of the avatars; a position in it is a value of User.avatarPosition.
    Q_PROPERTY(QStringList dataProvider READ dataProvider NOTIFY dataProviderChanged)
    // The position shown as selected: User.avatarPosition, or the first picture while
    // User.avatarPosition names none; -1 while there are no pictures.
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)

public:
    explicit AvatarSelection(QObject* parent = nullptr);

    QStringList dataProvider() const;
    int selectedIndex() const { return _selectedIndex; }

    // The player tapped the picture at `index`. Another picture than the selected one becomes
    // User.avatarPosition and the choice is announced by `change`.
    Q_INVOKABLE void choose(int index);

signals:
    void dataProviderChanged();
    void selectedIndexChanged();
    // The player chose another avatar; User.avatarPosition already holds it.
    void change(int index);

private:
    void follow();

    int _selectedIndex = -1;
};

}  // namespace zanfolino
