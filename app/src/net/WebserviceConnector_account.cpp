// Account endpoints and the session the service hands out.
#include "account/User.h"
#include "net/WebserviceConnector.h"
#include "shell/ViewHandler.h"

namespace zanfolino {

QString WebserviceConnector::accessToken() const {
    return User::instance().accessToken();
}

QString WebserviceConnector::deviceKey() const {
    // The push service's device token; empty until the device has registered for pushes.
    return {};
}

void WebserviceConnector::endSession() {
    User::instance().clear();
}

void WebserviceConnector::forceRegistration(bool answer) {
    if (!answer) {
        return;
    }
    auto* navigator = ViewHandler::instance().navigator();
    navigator->popToFirstView();
    navigator->pushView(QStringLiteral("RegistrationAvatarView"));
}

void WebserviceConnector::installAccountHandlers() {}

}  // namespace zanfolino
