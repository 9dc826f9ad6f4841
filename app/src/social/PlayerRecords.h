#pragma once

#include <QString>
#include <QVariantMap>

namespace zanfolino {

// The player records of the friends list and the search answer, kept as the service sent
// them: what the new game and search screens read of one, and the challenge of its player.
class PlayerRecords {
public:
    // `player_id` as text (12 and "12" alike); empty when the record has none.
    static QString playerId(const QVariantMap& record);
    static QString username(const QVariantMap& record);
    // Challenges the record's player; the toast "<name> herausgefordert!" shows once the
    // service has started the duel.
    // A record without a player id challenges nobody (an empty id would ask the service for
    // a random opponent); false then.
    static bool challenge(const QVariantMap& record);
};

}  // namespace zanfolino
