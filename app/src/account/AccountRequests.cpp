#include "account/AccountRequests.h"

#include "account/AccountFlow.h"
#include "account/LoginAnswer.h"
#include "account/SignIn.h"
#include "account/User.h"
#include "account/UserSession.h"
#include "core/DialogManager.h"
#include "net/WebserviceConnector.h"
#include "platform/SingleInstance.h"

namespace zanfolino {

namespace {
LoginAnswer readLogin(const AnswerReader& answer) {
    return LoginAnswer{
        answer.required(QStringLiteral("player_id")).id(),
        answer.required(QStringLiteral("avatar_id")).text(),
        answer.required(QStringLiteral("username")).text(),
        answer.required(QStringLiteral("email")).text(),
        answer.required(QStringLiteral("access_token")).text(),
    };
}

bool valid(const AnswerReader& answer) {
    return answer.optional(QStringLiteral("valid")).flag();
}

WebserviceConnector& connector() {
    return WebserviceConnector::instance();
}

const QString kPlayerId = QStringLiteral("player_id");

// The friends list changed at the service: say so and load it anew.
void friendsChanged(const QString& toast) {
    DialogManager::instance().toast(toast);
    AccountRequests::instance().getFriends();
}
}  // namespace

AccountRequests& AccountRequests::instance() {
    return SingleInstance<AccountRequests>::get();
}

AccountRequests::AccountRequests() {
    auto& net = connector();
    net.setSession(std::make_unique<UserSession>());

    const auto signIn = [](const AnswerReader& answer) {
        SignIn::instance().applyLogin(readLogin(answer));
    };
    net.registerHandler(ENDPOINT_LOGIN, this, signIn);
    net.registerHandler(ENDPOINT_REGISTER, this, signIn);
    net.registerHandler(ENDPOINT_CHECKUSERNAME, this, [](const AnswerReader& answer) {
        AccountFlow::usernameChecked(valid(answer));
    });
    net.registerHandler(ENDPOINT_CHECKEMAIL, this, [](const AnswerReader& answer) {
        AccountFlow::emailChecked(valid(answer));
    });
    net.registerHandler(ENDPOINT_CHANGEPASSWORD, this, [](const AnswerReader& answer) {
        SignIn::instance().applyPasswordChange(
            answer.required(QStringLiteral("access_token")).text());
    });
    net.registerHandler(ENDPOINT_AVATAR, this,
                        [](const AnswerReader&) { User::instance().save(); });
    net.registerHandler(ENDPOINT_RESTORE, this,
                        [](const AnswerReader&) { AccountFlow::passwordRestoreSent(); });
    net.registerHandler(ENDPOINT_GETFRIENDS, this, [](const AnswerReader& answer) {
        // Records only: an entry that is no object cannot stand for a player.
        User::instance().setFriends(answer.records());
    });
    net.registerHandler(ENDPOINT_ADDFRIEND, this, [](const AnswerReader&) {
        friendsChanged(QStringLiteral("Freund hinzugefügt!"));
    });
    net.registerHandler(ENDPOINT_REMOVEFRIEND, this, [](const AnswerReader&) {
        friendsChanged(QStringLiteral("Freund entfernt!"));
    });

    connect(&net, &WebserviceConnector::sessionEnded, this,
            [] { SignIn::instance().endSession(); });
}

void AccountRequests::checkUsername(const QString& username) {
    connector().send(ENDPOINT_CHECKUSERNAME, {{QStringLiteral("username"), username}});
}

void AccountRequests::checkEmail(const QString& email) {
    connector().send(ENDPOINT_CHECKEMAIL, {{QStringLiteral("email"), email}});
}

void AccountRequests::login(const QVariantMap& fields) {
    connector().send(ENDPOINT_LOGIN, fields);
}

void AccountRequests::registerUser(const QVariantMap& fields) {
    connector().send(ENDPOINT_REGISTER, fields);
}

void AccountRequests::logout() {
    connector().send(ENDPOINT_LOGOUT, {}, WebserviceConnector::Token::WhenQueued);
}

void AccountRequests::changePassword(const QString& newPassword) {
    User& user = User::instance();
    const QVariantMap fields{
        {QStringLiteral("newPassword"), newPassword},
        {QStringLiteral("oldPassword"), user.password()},
    };
    // Kept at once, so that a second change sends this one as the old password even before
    // the first answer arrives.
    user.setPassword(newPassword);
    connector().send(ENDPOINT_CHANGEPASSWORD, fields);
}

void AccountRequests::changeAvatar(int avatarId) {
    connector().send(ENDPOINT_AVATAR, {{QStringLiteral("newAvatarId"), avatarId}});
}

void AccountRequests::changeEmail(const QString& email) {
    connector().send(ENDPOINT_CHANGEEMAIL, {{QStringLiteral("newEmail"), email}});
}

void AccountRequests::restorePassword(const QString& email) {
    if (email.isEmpty()) {
        DialogManager::instance().alert(
            QStringLiteral("Fehler"),
            QStringLiteral("Bitte geben Sie eine gültige E-Mail-Adresse ein."));
        return;
    }
    connector().send(ENDPOINT_RESTORE, {{QStringLiteral("email"), email}});
}

void AccountRequests::getFriends() {
    connector().send(ENDPOINT_GETFRIENDS);
}

void AccountRequests::addFriend(const QString& playerId) {
    connector().send(ENDPOINT_ADDFRIEND, {{kPlayerId, playerId}});
}

void AccountRequests::removeFriend(const QString& playerId) {
    connector().send(ENDPOINT_REMOVEFRIEND, {{kPlayerId, playerId}});
}

void AccountRequests::loadPlayerData() {
    getFriends();
    emit playerDataLoading();
}

}  // namespace zanfolino
