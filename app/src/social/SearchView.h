#pragma once

#include "account/PlayerRow.h"
#include "core/SearchInput.h"
#include "core/View.h"
#include "platform/ListModel.h"

#include <QtQml/qqml.h>
#include <QVariantMap>

namespace zanfolino {

// The player search: a name typed into `searchInput`, searched by the `search` button or by
// Enter, once per press; the players found (PlayerSearch.results) replace the list, and
// a tap on one challenges him to a duel while the player stays here to challenge more. Every
// opening starts with an empty list.
class SearchView : public zanfolino::View {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the navigator")
    Q_PROPERTY(zanfolino::SearchInput* searchInput READ searchInput CONSTANT)
    // The players found: player records, role "modelData".
    Q_PROPERTY(zanfolino::ListModelBase* playerList READ playerList CONSTANT)
    // What the list says when a search found nobody; empty before the first answer and while
    // there are rows.
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY emptyTextChanged)

public:
    static inline const QString NOBODY_FOUND =
        QStringLiteral("Kein Spieler gefunden. Versuch es mit einem anderen Namen.");

    SearchView();

    void initialize() override;

    SearchInput* searchInput() { return &_searchInput; }
    ListModelBase* playerList() { return &_playerList; }
    QString emptyText() const { return _emptyText; }

    // The `search` button; Enter in the field does the same and also closes the keyboard.
    Q_INVOKABLE void search();
    // A tap on the found player's row at that index (no row: nothing happens).
    Q_INVOKABLE void playerTapped(int row);

signals:
    void emptyTextChanged();

private:
    void showResults();

    SearchInput _searchInput;
    ListModel<PlayerRow> _playerList;
    bool _answered = false;
    QString _emptyText;
};

}  // namespace zanfolino
