#include "account/User.h"

#include "platform/SingleInstance.h"
#include "shell/ViewHandler.h"

namespace zanfolino {

User& User::instance() {
    return SingleInstance<User>::get();
}

void User::setLoginStatus(const QString& status) {
    if (_loginStatus == status) {
        return;
    }
    _loginStatus = status;
    emit loginStatusChanged();
}

void User::setAccessToken(const QString& token) {
    if (_accessToken == token) {
        return;
    }
    _accessToken = token;
    if (_accessToken.isEmpty() && _id == 0) {
        setLoginStatus(LOGGEDOUT);
    }
    emit accessTokenChanged();
}

void User::setId(quint32 id) {
    if (_id == id) {
        return;
    }
    _id = id;
    emit idChanged();
}

void User::clear() {
    setId(0);
    setAccessToken({});
    setLoginStatus(LOGGEDOUT);
    ViewHandler::instance().navigator()->popToFirstView();
}

}  // namespace zanfolino
