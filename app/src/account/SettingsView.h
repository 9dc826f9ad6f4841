#pragma once

#include <QtQml/qqml.h>
#include "account/AvatarSelection.h"
#include "core/LabeledTextInput.h"
#include "core/View.h"

namespace zanfolino {

// The signed-in player's settings: avatar, e-mail address and sound, edited directly in User;
// the change of password and the logout.
class SettingsView : public zanfolino::View {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the navigator")
    Q_PROPERTY(zanfolino::AvatarSelection* ava READ ava CONSTANT)
    Q_PROPERTY(zanfolino::LabeledTextInput* email READ email CONSTANT)

public:
    SettingsView();

    AvatarSelection* ava() { return &_ava; }
    LabeledTextInput* email() { return &_email; }

    // The buttons `pwButton` and `logButton`.
    Q_INVOKABLE void changePassword();
    Q_INVOKABLE void logout();

    // The address test of the settings: the pattern ([a-z0-9._-]+?)@([a-z0-9.-]+)\.([a-z]{2,4})
    // found anywhere in the text, case-sensitive.
    static bool isValidEmail(const QString& email);

private:
    void avatarChosen(int index);
    void emailLeft();

    AvatarSelection _ava;
    LabeledTextInput _email;
    // The address before the current edit: what a refused edit returns to.
    QString _committedEmail;
};

}  // namespace zanfolino
