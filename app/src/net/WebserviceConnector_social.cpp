// Friends, search, highscore and learn endpoints.
#include "account/User.h"
#include "net/WebserviceConnector.h"

#include <QJsonArray>

namespace zanfolino {

void WebserviceConnector::getFriends() {
    send(ENDPOINT_GETFRIENDS);
}

void WebserviceConnector::installSocialHandlers() {
    registerHandler(ENDPOINT_GETFRIENDS, [](const QJsonValue& answer) {
        // Records only: an entry that is no object cannot stand for a player.
        QVariantList friends;
        for (const QJsonValue& entry : answer.toArray()) {
            if (entry.isObject()) {
                friends.append(entry.toObject().toVariantMap());
            }
        }
        User::instance().setFriends(std::move(friends));
    });
}

}  // namespace zanfolino
