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

// An id given as number or as text, read as its leading decimal digits; 0 when there are
// none or the value does not fit.
quint32 idOf(const QJsonValue& value) {
    if (value.isDouble()) {
        const double number = value.toDouble();
        return number >= 0 && number <= 4294967295.0 ? static_cast<quint32>(number) : 0;
    }
    const QString text = value.toString().trimmed();
    qsizetype digits = 0;
    while (digits < text.size() && text.at(digits).isDigit() && text.at(digits).unicode() < 128) {
        ++digits;
    }
    bool ok = false;
    const quint32 id = text.left(digits).toUInt(&ok);
    return ok ? id : 0;
}

// An avatar id as the avatar cache names its pictures ("7").
QString avatarNameOf(const QJsonValue& value) {
    if (value.isDouble()) {
        return QString::number(value.toDouble(), 'g', 17);
    }
    return value.toString();
}

// A valid flag of the availability checks.
bool isTrue(const QJsonValue& value) {
    return value.isBool() ? value.toBool() : value.toString() == QLatin1String("true");
}

// The answer of a login, a registration and both Facebook variants.
void signIn(const QJsonValue& answer) {
    const QJsonObject object = WebserviceConnector::requiredObject(answer);
    const quint32 id = idOf(WebserviceConnector::required(object, QStringLiteral("player_id")));
    const QString avatarName =
        avatarNameOf(WebserviceConnector::required(object, QStringLiteral("avatar_id")));
    const QString username =
        WebserviceConnector::required(object, QStringLiteral("username")).toString();
    const QString email = WebserviceConnector::required(object, QStringLiteral("email")).toString();
    const QString token =
        WebserviceConnector::required(object, QStringLiteral("access_token")).toString();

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
    return _deviceKey;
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
    auto* navigator = ViewHandler::instance().navigator();
    navigator->popToFirstView();
    navigator->pushView(QStringLiteral("RegistrationAvatarView"));
}

void WebserviceConnector::installAccountHandlers() {
    registerHandler(ENDPOINT_LOGIN, signIn);
    registerHandler(ENDPOINT_REGISTER, signIn);
    registerHandler(ENDPOINT_CHECKUSERNAME, [](const QJsonValue& answer) {
        if (isTrue(answer.toObject().value(QLatin1String("valid")))) {
            ViewHandler::instance().navigator()->pushView(QStringLiteral("RegistrationUserView"),
                                                          QStringLiteral("registration"));
            return;
        }
        DialogManager::instance().alert(
            kError,
            QStringLiteral("Der Benutzername wird bereits verwendet. Bitte wähle einen anderen."));
    });
    registerHandler(ENDPOINT_CHECKEMAIL, [](const QJsonValue& answer) {
        if (isTrue(answer.toObject().value(QLatin1String("valid")))) {
            ViewHandler::instance().navigator()->pushView(
                QStringLiteral("RegistrationPasswordView"), QStringLiteral("registration"));
            return;
        }
        DialogManager::instance().alert(
            kError, QStringLiteral(
                        "Diese E-Mail-Adresse wird bereits verwendet. Bitte wähle eine andere."));
    });
    registerHandler(ENDPOINT_CHANGEPASSWORD, [](const QJsonValue& answer) {
        const QJsonObject object = requiredObject(answer);
        User::instance().setAccessToken(
            required(object, QStringLiteral("access_token")).toString());
        DialogManager::instance().toast(QStringLiteral("Passwort geändert"));
    });
    registerHandler(ENDPOINT_AVATAR, [](const QJsonValue&) { User::instance().save(); });
    registerHandler(ENDPOINT_RESTORE, [](const QJsonValue&) {
        ViewHandler::instance().navigator()->popToFirstView();
        DialogManager::instance().toast(QStringLiteral("Bitte prüfe deine Emails!"));
    });
}

}  // namespace zanfolino
