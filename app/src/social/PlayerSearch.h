#pragma once

#include <QObject>
#include <QVariantList>

namespace zanfolino {

// The answers of the player search: the players found go to Configuration.searchResults, and
// every answer is announced, also one that finds nobody again, so that the search screen can
// tell "nobody found" from "not searched yet".
class PlayerSearch : public QObject {
    Q_OBJECT

public:
    static PlayerSearch& instance();

    // The player records of a search answer (none when it was no list).
    void applyResults(const QVariantList& players);

signals:
    void resultsArrived();
};

}  // namespace zanfolino
