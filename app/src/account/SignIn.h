#pragma once

#include "account/LoginAnswer.h"

#include <QObject>
#include <QString>

namespace zanfolino {

// The sign-in flow over the user record (User): login with a name and password, the answers
// of login, registration and password change, the end of a session and the logout.
class SignIn : public QObject {
    Q_OBJECT

public:
    static SignIn& instance();

    // Signs in with a typed name and password.
    void checkLogin(const QString& name, const QString& password);
    // Sends the current name and password to the service.
    void login();
    // A login, registration or Facebook answer: stores who signed in (the token last, so that
    // its save writes the whole new identity), then loginSuccess.
    void applyLogin(const LoginAnswer& answer);
    // A stored login: signed in, back on the first screen, with a toast.
    void loginSuccess();
    // The answer of a password change: the token to use from now on.
    void applyPasswordChange(const QString& accessToken);
    // The service ended the session (error codes 0 and 1): signs out here and ends the
    // Facebook sign-in.
    void endSession();
    void logout();
    // Sends a registration with the current avatar id, name, e-mail and password.
    void registerUser();
};

}  // namespace zanfolino
