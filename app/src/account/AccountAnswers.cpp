// The answers of the account endpoints and of the friends list.
#include "account/AccountAnswers.h"

#include "account/RegistrationPasswordView.h"
#include "account/RegistrationUserView.h"
#include "account/User.h"
#include "core/DialogManager.h"
#include "core/ViewHandler.h"
#include "media/AvatarProvider.h"
#include "net/WebserviceConnector.h"

#include <QJsonArray>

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

void installAccountAnswers(WebserviceConnector& connector) {
    connector.registerHandler(ENDPOINT_LOGIN, signIn);
    connector.registerHandler(ENDPOINT_REGISTER, signIn);
    connector.registerHandler(ENDPOINT_CHECKUSERNAME, [](const QJsonValue& answer) {
        if (isTrue(answer.toObject().value(QLatin1String("valid")))) {
            ViewHandler::instance().navigator()->push<RegistrationUserView>(
                QStringLiteral("registration"));
            return;
        }
        DialogManager::instance().alert(
            kError,
            QStringLiteral("Der Benutzername wird bereits verwendet. Bitte wähle einen anderen."));
    });
    connector.registerHandler(ENDPOINT_CHECKEMAIL, [](const QJsonValue& answer) {
        if (isTrue(answer.toObject().value(QLatin1String("valid")))) {
            ViewHandler::instance().navigator()->push<RegistrationPasswordView>(
                QStringLiteral("registration"));
            return;
        }
        DialogManager::instance().alert(
            kError, QStringLiteral(
                        "Diese E-Mail-Adresse wird bereits verwendet. Bitte wähle eine andere."));
    });
    connector.registerHandler(ENDPOINT_CHANGEPASSWORD, [](const QJsonValue& answer) {
        const QJsonObject object = WebserviceConnector::requiredObject(answer);
        User::instance().setAccessToken(
            WebserviceConnector::required(object, QStringLiteral("access_token")).toString());
        DialogManager::instance().toast(QStringLiteral("Passwort geändert"));
    });
    connector.registerHandler(ENDPOINT_AVATAR, [](const QJsonValue&) { User::instance().save(); });
    connector.registerHandler(ENDPOINT_RESTORE, [](const QJsonValue&) {
        ViewHandler::instance().navigator()->popToFirstView();
        DialogManager::instance().toast(QStringLiteral("Bitte prüfe deine Emails!"));
    });
}

void installFriendsAnswers(WebserviceConnector& connector) {
    connector.registerHandler(ENDPOINT_GETFRIENDS, [](const QJsonValue& answer) {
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
