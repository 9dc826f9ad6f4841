#pragma once

#include <QtQml/qqml.h>
#include "account/FormView.h"
#include "core/LabeledTextInput.h"

namespace zanfolino {

// Signing in with user name and password, or with Facebook; the way to the restore screen.
// The screen keeps nothing of its own: it reads its inputs when it signs in.
class LoginView : public zanfolino::FormView {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the navigator")
    Q_PROPERTY(zanfolino::LabeledTextInput* user READ user CONSTANT)
    Q_PROPERTY(zanfolino::LabeledTextInput* password READ password CONSTANT)

public:
    LoginView();

    LabeledTextInput* user() { return &_user; }
    LabeledTextInput* password() { return &_password; }

    // The buttons `login`, `facebook` and `restore`.
    Q_INVOKABLE void login();
    Q_INVOKABLE void facebook();
    Q_INVOKABLE void restore();

private:
    void signIn();

    LabeledTextInput _user;
    LabeledTextInput _password;
};

}  // namespace zanfolino
