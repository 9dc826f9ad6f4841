#pragma once

#include <QtQml/qqml.h>
#include "core/View.h"
#include "platform/ListModel.h"

namespace zanfolino {

// The new game screen: a duel against a random opponent, against a friend of the list shown
// here, or against a player found by name (the search screen); the way to the invitations;
// and the friend-delete mode, in which each friend's row shows a remove symbol. A started
// duel does not open here: the start screen's lists show it after their next reload.
class NewGameView : public zanfolino::View {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the navigator")
    // The friends (User.friendList): player records, role "modelData".
    Q_PROPERTY(zanfolino::ListModelBase* playerList READ playerList CONSTANT)
    // What the empty friends list says instead of rows; empty while there are friends.
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY emptyTextChanged)
    // The edit label: what a tap on it does next.
    Q_PROPERTY(QString editLabel READ editLabel NOTIFY editLabelChanged)
    // Friend-delete mode: the rows show their remove symbol. Off whenever the screen comes up.
    Q_PROPERTY(bool friendDelete READ friendDelete NOTIFY friendDeleteChanged)

public:
    static inline const QString RANDOM_TOAST = QStringLiteral("Zufälliger Gegner wird gesucht!");
    static inline const QString NO_FRIENDS = QStringLiteral(
        "Du hast noch keine Freunde in deiner Liste. Fordere einen Spieler über die Suche "
        "heraus und füge ihn nach dem Duell als Freund hinzu.");
    static inline const QString EDIT = QStringLiteral("Bearbeiten");
    static inline const QString EDIT_DONE = QStringLiteral("Fertig");

    NewGameView();

    ListModelBase* playerList();
    QString emptyText() const { return _emptyText; }
    QString editLabel() const;
    bool friendDelete() const { return _friendDelete; }

    // The buttons `random`, `search` and `invite`.
    Q_INVOKABLE void random();
    Q_INVOKABLE void search();
    Q_INVOKABLE void invite();
    // A tap on the friend's row at that index (-1 or past the end: no row, nothing happens):
    // a duel against him; the player stays here.
    Q_INVOKABLE void playerTapped(int row);
    // The edit label: friend-delete mode on or off.
    Q_INVOKABLE void edit();
    // The remove symbol of the friend's row at that index: never a tap on the row.
    Q_INVOKABLE void removeFriend(int row);

signals:
    void emptyTextChanged();
    void editLabelChanged();
    void friendDeleteChanged();

private:
    static QString friendsText();
    // The friend's record at that index; empty for no row.
    QVariantMap friendAt(int row) const;

    QString _emptyText;
    bool _friendDelete = false;
};

}  // namespace zanfolino
