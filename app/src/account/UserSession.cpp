#include "account/UserSession.h"

#include "account/User.h"

namespace zanfolino {

// The user record is looked up on every call: it may be made anew between two requests.

QString UserSession::accessToken() const {
    return User::instance().accessToken();
}

bool UserSession::isSignedIn() const {
    return User::instance().loginStatus() == User::LOGGEDIN;
}

QString UserSession::password() const {
    return User::instance().password();
}

void UserSession::keepPassword(const QString& password) {
    User::instance().setPassword(password);
}

}  // namespace zanfolino
