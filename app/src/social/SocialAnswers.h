#pragma once

#include <QString>

class QObject;

namespace zanfolino {

class WebserviceConnector;

inline const QString FRIEND_ADDED = QStringLiteral("Freund hinzugefügt!");
inline const QString FRIEND_REMOVED = QStringLiteral("Freund entfernt!");

// The social feature's part of the start-up: the handlers of the friend changes, the player
// search and the highscore. Connections last as long as `owner`.
void registerSocialAnswers(WebserviceConnector& connector, QObject& owner);

}  // namespace zanfolino
