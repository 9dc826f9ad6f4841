// Account endpoints and the session the service hands out.
#include "account/FacebookManager.h"
#include "account/User.h"
#include "media/AvatarProvider.h"
#include "net/RequestSigner.h"
#include "net/WebserviceConnector.h"
#include "shell/DialogManager.h"
#include "shell/ViewHandler.h"

namespace zanfolino {

namespace {
const QString kError = QStringLiteral("Fehler");

// The answer of a login, a registration and both Facebook variants.
void signIn(const AnswerReader& answer) {
    const quint32 id = answer.required(QStringLiteral("player_id")).id();
    const QString avatarName = answer.required(QStringLiteral("avatar_id")).text();
    const QString username = answer.required(QStringLiteral("username")).text();
    const QString email = answer.required(QStringLiteral("email")).text();
    const QString token = answer.required(QStringLiteral("access_token")).text();

    User& user = User::instance();
    user.setId(id);
    // -1 (not in the cache) becomes 4294967295.
    user.setAvatar(static_cast<quint32>(AvatarProvider::instance().names().indexOf(avatarName)));
    user.setUsername(username);
    user.setEmail(email);
    user.setAccessToken(token);  // last: its save stores the whole new identity
    user.loginSuccess();
}
}  // namespace

QString WebserviceConnector::accessToken() const {
    return User::instance().accessToken();
}

QString WebserviceConnector::deviceKey() const {
    // The push service's device token; empty until the device has registered for pushes.
    return {};
}

void WebserviceConnector::endSession() {
    User::instance().clear();
    FacebookManager::instance().logout();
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
    User& user = User::instance();
    const QVariantMap fields = internalData({
        {QStringLiteral("newPassword"), newPassword},
        {QStringLiteral("oldPassword"), user.password()},
    });
    // Kept at once, so that a second change sends this one as the old password even before
    // the first answer arrives.
    user.setPassword(newPassword);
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
            kError, QStringLiteral("Bitte geben Sie eine gültige E-Mail-Adresse ein."));
        return;
    }
    send(ENDPOINT_RESTORE, {{QStringLiteral("email"), email}});
}

void WebserviceConnector::forceRegistration(bool answer) {
    if (!answer) {
        return;
    }
    auto* navigator = ViewHandler::instance().navigator();
    navigator->popToFirstView();
    navigator->pushView(QStringLiteral("RegistrationAvatarView"));
}

void WebserviceConnector::installAccountHandlers() {
    registerHandler(ENDPOINT_LOGIN, signIn);
    registerHandler(ENDPOINT_REGISTER, signIn);
    registerHandler(ENDPOINT_CHECKUSERNAME, [](const AnswerReader& answer) {
        if (answer.optional(QStringLiteral("valid")).flag()) {
            ViewHandler::instance().navigator()->pushView(QStringLiteral("RegistrationUserView"),
                                                          QStringLiteral("registration"));
            return;
        }
        DialogManager::instance().alert(
            kError,
            QStringLiteral("Der Benutzername wird bereits verwendet. Bitte wähle einen anderen."));
    });
    registerHandler(ENDPOINT_CHECKEMAIL, [](const AnswerReader& answer) {
        if (answer.optional(QStringLiteral("valid")).flag()) {
            ViewHandler::instance().navigator()->pushView(
                QStringLiteral("RegistrationPasswordView"), QStringLiteral("registration"));
            return;
        }
        DialogManager::instance().alert(
            kError, QStringLiteral(
                        "Diese E-Mail-Adresse wird bereits verwendet. Bitte wähle eine andere."));
    });
    registerHandler(ENDPOINT_CHANGEPASSWORD, [](const AnswerReader& answer) {
        User::instance().setAccessToken(answer.required(QStringLiteral("access_token")).text());
        DialogManager::instance().toast(QStringLiteral("Passwort geändert"));
    });
    registerHandler(ENDPOINT_AVATAR, [](const AnswerReader&) { User::instance().save(); });
    registerHandler(ENDPOINT_RESTORE, [](const AnswerReader&) {
        ViewHandler::instance().navigator()->popToFirstView();
        DialogManager::instance().toast(QStringLiteral("Bitte prüfe deine Emails!"));
    });
}

}  // namespace zanfolino
