#pragma once

#include <QString>

namespace zanfolino {

class WebserviceConnector;

inline const QString FRIEND_ADDED = QStringLiteral("Freund hinzugefügt!");
inline const QString FRIEND_REMOVED = QStringLiteral("Freund entfernt!");

// The social feature's part of the start-up: the handlers of the friend changes, the player
// search and the highscore.
void registerSocialAnswers(WebserviceConnector& connector);

}  // namespace zanfolino
