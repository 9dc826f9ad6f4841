// Account endpoints and the session the service hands out.
#include "core/DialogManager.h"
#include "net/NetHooks.h"
#include "net/RequestSigner.h"
#include "net/WebserviceConnector.h"

namespace zanfolino {

namespace {
const QString kError = QStringLiteral("Fehler");
}  // namespace

QString WebserviceConnector::accessToken() const {
    const auto& token = NetHooks::current().accessToken;
    return token ? token() : QString();
}

QString WebserviceConnector::deviceKey() const {
    // The push service's device token; empty until the device has registered for pushes.
    return {};
}

void WebserviceConnector::endSession() {
    if (const auto& end = NetHooks::current().endSession) {
        end();
    }
}

void WebserviceConnector::checkUsername(const QString& username) {
    send(ENDPOINT_CHECKUSERNAME, {{QStringLiteral("app_id"), RequestSigner::APP_ID},
                                  {QStringLiteral("username"), username}});
}

void WebserviceConnector::checkEmail(const QString& email) {
    send(ENDPOINT_CHECKEMAIL,
         {{QStringLiteral("app_id"), RequestSigner::APP_ID}, {QStringLiteral("email"), email}});
}

void WebserviceConnector::loginUser(const QVariantMap& fields) {
    send(ENDPOINT_LOGIN, fields);
}

void WebserviceConnector::registerUser(const QVariantMap& fields) {
    send(ENDPOINT_REGISTER, fields);
}

void WebserviceConnector::logoutUser() {
    send(ENDPOINT_LOGOUT);
}

void WebserviceConnector::changePassword(const QString& newPassword) {
    const NetHooks& hooks = NetHooks::current();
    const QVariantMap fields = internalData({
        {QStringLiteral("newPassword"), newPassword},
        {QStringLiteral("oldPassword"), hooks.password ? hooks.password() : QString()},
    });
    // Kept at once, so that a second change sends this one as the old password even before
    // the first answer arrives.
    if (hooks.keepPassword) {
        hooks.keepPassword(newPassword);
    }
    sendData(fields, endpointUrl(ENDPOINT_CHANGEPASSWORD),
             QString::fromLatin1(ENDPOINT_CHANGEPASSWORD.method()), ENDPOINT_CHANGEPASSWORD.token);
}

void WebserviceConnector::changeAvatar(int avatarId) {
    send(ENDPOINT_AVATAR, {{QStringLiteral("newAvatarId"), avatarId}});
}

void WebserviceConnector::changeEmail(const QString& email) {
    send(ENDPOINT_CHANGEEMAIL, {{QStringLiteral("newEmail"), email}});
}

void WebserviceConnector::restorePassword(const QString& email) {
    if (email.isEmpty()) {
        DialogManager::instance().alert(
            kError, QStringLiteral("Bitte geben Sie eine gültige E-Mail-Adresse ein."));
        return;
    }
    send(ENDPOINT_RESTORE, {{QStringLiteral("email"), email}});
}

void WebserviceConnector::forceRegistration(bool answer) {
    if (!answer) {
        return;
    }
    if (const auto& start = NetHooks::current().startRegistration) {
        start();
    }
}

}  // namespace zanfolino
