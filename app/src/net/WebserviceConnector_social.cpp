// Friends, search, highscore and learn endpoints.
#include "account/User.h"
#include "net/WebserviceConnector.h"

#include <QJsonArray>

namespace zanfolino {

void WebserviceConnector::getFriends() {
    send(ENDPOINT_GETFRIENDS);
}

void WebserviceConnector::installSocialHandlers() {
    registerHandler(ENDPOINT_GETFRIENDS, [](const AnswerReader& answer) {
        // Records only: an entry that is no object cannot stand for a player.
        User::instance().setFriends(answer.records());
    });
}

}  // namespace zanfolino
