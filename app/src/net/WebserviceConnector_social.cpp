// Friends, search, highscore and learn endpoints.
#include "net/WebserviceConnector.h"

namespace zanfolino {

void WebserviceConnector::getFriends() {
    send(ENDPOINT_GETFRIENDS);
}

}  // namespace zanfolino
