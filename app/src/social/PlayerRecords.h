#pragma once

#include <QString>
#include <QVariantMap>

namespace zanfolino {

// The player records of the friends list and the search answer, kept as the service sent
// them: what the new game and search screens read of one, and the challenge of its player.
class PlayerRecords {
public:
    static inline const QString CHALLENGED = QStringLiteral(" herausgefordert!");

    // `player_id` as text (12 and "12" alike); empty when the record has none.
    static QString playerId(const QVariantMap& record);
    static QString username(const QVariantMap& record);
    // Starts a duel against the record's player and shows the toast "<name> herausgefordert!".
    // A record without a player id challenges nobody (an empty id would ask the service for
    // a random opponent); false then.
    static bool challenge(const QVariantMap& record);
};

}  // namespace zanfolino
