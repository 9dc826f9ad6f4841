#pragma once

#include <QtQml/qqml.h>
#include "account/AvatarSelection.h"
#include "account/FormView.h"
#include "core/LabeledTextInput.h"

namespace zanfolino {

// First step of the registration: the user name and the avatar, edited directly in User.
class RegistrationAvatarView : public zanfolino::FormView {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the navigator")
    Q_PROPERTY(zanfolino::LabeledTextInput* uname READ uname CONSTANT)
    Q_PROPERTY(zanfolino::AvatarSelection* avatars READ avatars CONSTANT)

public:
    RegistrationAvatarView();

    LabeledTextInput* uname() { return &_uname; }
    AvatarSelection* avatars() { return &_avatars; }

    // The next button: asks the service whether the name is free; its answer opens the next
    // screen. Nothing is tested here, an empty name goes to the service too.
    Q_INVOKABLE void next();

private:
    LabeledTextInput _uname;
    AvatarSelection _avatars;
};

}  // namespace zanfolino
