/*
 * Runs signing in and out on top of the shared User. Requests take their values from User, so a
 * caller fills it first; an answer is written back into User, whose token setter saves the record.
 * A successful login then passes through loginSuccess(), which switches the status and returns to
 * the first screen.
 */
#include "account/SignIn.h"

#include "account/AccountRequests.h"
#include "account/FacebookManager.h"
#include "account/User.h"
#include "core/DialogManager.h"
#include "core/ViewHandler.h"
#include "media/AvatarProvider.h"
#include "platform/SingleInstance.h"

namespace zanfolino {

SignIn& SignIn::instance() {
    return SingleInstance<SignIn>::get();
}

void SignIn::checkLogin(const QString& name, const QString& password) {
    User& user = User::instance();
    // Dropped first, so that a login by name does not carry a Facebook token from an earlier
    // attempt.
    user.setFacebookToken({});
    user.setUsername(name);
    user.setPassword(password);
    login();
}

void SignIn::login() {
    User& user = User::instance();
    // Also guards direct calls of login(): with either value empty no request goes out.
    if (user.username().isEmpty() || user.password().isEmpty()) {
        DialogManager::instance().alert(
            QStringLiteral("Fehler"),
            QStringLiteral("Bitte geben Sie Benutzername und Passwort an."));
        return;
    }
    AccountRequests::instance().login({
        {QStringLiteral("username"), user.username()},
        {QStringLiteral("password"), user.password()},
    });
}

void SignIn::applyLogin(const LoginAnswer& answer) {
    User& user = User::instance();
    // The id has to be in place before the token, because User::save() writes only when both are
    // set.
    user.setId(answer.playerId);
    // -1 (not in the cache) becomes 4294967295.
    user.setAvatarPosition(
        static_cast<quint32>(AvatarProvider::instance().names().indexOf(answer.avatarName)));
    user.setUsername(answer.username);
    user.setEmail(answer.email);
    user.setAccessToken(answer.accessToken);  // last: its save stores the whole new identity
    loginSuccess();
}

void SignIn::applyPasswordChange(const QString& accessToken) {
    User::instance().setAccessToken(accessToken);
    DialogManager::instance().toast(QStringLiteral("Passwort geändert"));
}

void SignIn::endSession() {
    // Unlike logout(), this sends no logout request, as the service has already ended the session.
    User::instance().clear();
    FacebookManager::instance().logout();
}

void SignIn::loginSuccess() {
    // The change to LOGGEDIN makes User request its player data; if the status was already
    // LOGGEDIN, nothing is loaded again.
    User::instance().setLoginStatus(User::LOGGEDIN);
    ViewHandler::instance().navigator()->popToFirstView();
    DialogManager::instance().toast(QStringLiteral("Login erfolgreich!"));
}

void SignIn::logout() {
    // Queued while the token is still set.
    AccountRequests::instance().logout();
    FacebookManager::instance().logout();
    User::instance().clear();
}

void SignIn::registerUser() {
    User& user = User::instance();
    AccountRequests::instance().registerUser({
        {QStringLiteral("avatar_id"), user.avatarId()},
        {QStringLiteral("username"), user.username()},
        {QStringLiteral("email"), user.email()},
        {QStringLiteral("password"), user.password()},
    });
}

}  // namespace zanfolino
