// Account endpoints.
#include "core/DialogManager.h"
#include "net/RequestSigner.h"
#include "net/WebserviceConnector.h"

namespace zanfolino {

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

void WebserviceConnector::loginFacebook(const QString& facebookToken, quint32 avatarId,
                                        const QString& username) {
    QVariantMap fields{{QStringLiteral("facebook_token"), facebookToken}};
    if (!_facebookRegistration) {
        send(ENDPOINT_LOGIN, fields);
        return;
    }
    fields.insert(QStringLiteral("avatar_id"), avatarId);
    fields.insert(QStringLiteral("username"), username);
    send(ENDPOINT_REGISTER, fields);
    setFacebookRegistration(false);
}

void WebserviceConnector::logoutUser() {
    // The record forgets the token right after this; the request takes it along, so that the
    // service ends this session also when the logout waits behind another request.
    enqueue(SendRequest{ENDPOINT_LOGOUT, {}, accessToken()});
}

void WebserviceConnector::changePassword(const QString& newPassword) {
    const QVariantMap fields = internalData({
        {QStringLiteral("newPassword"), newPassword},
        {QStringLiteral("oldPassword"), _session ? _session->password() : QString()},
    });
    // Kept at once, so that a second change sends this one as the old password even before
    // the first answer arrives.
    if (_session) {
        _session->keepPassword(newPassword);
    }
    sendData(fields, ENDPOINT_CHANGEPASSWORD);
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
            QStringLiteral("Fehler"),
            QStringLiteral("Bitte geben Sie eine gültige E-Mail-Adresse ein."));
        return;
    }
    send(ENDPOINT_RESTORE, {{QStringLiteral("email"), email}});
}

void WebserviceConnector::forceRegistration(bool answer) {
    if (answer) {
        emit registrationChosen();
    }
}

}  // namespace zanfolino
