#pragma once

#include <QHash>
#include <QString>

namespace zanfolino {

// The challenges the player sent to a chosen opponent, kept by the opponent's id until the
// service answers: the toast "<name> herausgefordert!" shows once the service has started the
// duel, never for a challenge it refused (a duel with that player runs already, say).
class SentChallenges {
public:
    static inline const QString CHALLENGED = QStringLiteral(" herausgefordert!");

    static SentChallenges& instance();

    // Asks the service for a duel against that player, to be confirmed with his name.
    void challenge(const QString& opponentId, const QString& name);
    // The service started the duel asked for against that opponent: the toast, once. An id
    // nobody challenged here (a random opponent, say) shows nothing.
    void confirmed(const QString& opponentId);

private:
    QHash<QString, QString> _names;
};

}  // namespace zanfolino
