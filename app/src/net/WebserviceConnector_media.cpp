// Settings and picture list.
#include "net/RequestSigner.h"
#include "net/WebserviceConnector.h"

namespace zanfolino {

void WebserviceConnector::fetchSettings() {
    send(ENDPOINT_SETTINGS, {{QStringLiteral("app_id"), RequestSigner::APP_ID}});
}

void WebserviceConnector::fetchImages() {
    send(ENDPOINT_IMAGES, {{QStringLiteral("app_id"), RequestSigner::APP_ID}});
}

}  // namespace zanfolino
