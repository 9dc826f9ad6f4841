#pragma once

#include <QString>

namespace zanfolino {

class Duel;

// The player's waiting search for a random opponent, the entry "Suche Zufallsgegner..." of the
// waiting list: a tap on it offers to stop the search, and "Ja" asks the service to drop it.
class RandomSearch {
public:
    static inline const QString CANCEL_QUESTION =
        QStringLiteral("Suche nach einem Zufallsgegner abbrechen?");

    static RandomSearch& instance();

    // A list entry of the player's own that waits for a random opponent: a challenge without
    // an opponent yet.
    static bool isSearch(const Duel& duel);

    // Asks whether to stop the search; "Ja" sends the cancel.
    void offerCancel();
    // The service's answer to the cancel: the lists reloaded, without the search (or with the
    // duel that a seeker who joined it meanwhile has started).
    void cancelled();
};

}  // namespace zanfolino
