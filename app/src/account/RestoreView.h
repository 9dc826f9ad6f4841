#pragma once

#include <QtQml/qqml.h>
#include "account/FormView.h"
#include "core/LabeledTextInput.h"

namespace zanfolino {

// Asks the service to send a new password to the account's e-mail address.
class RestoreView : public zanfolino::FormView {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the navigator")
    Q_PROPERTY(zanfolino::LabeledTextInput* email READ email CONSTANT)

public:
    RestoreView();

    LabeledTextInput* email() { return &_email; }

    // The button `restore`, and return in `email`.
    Q_INVOKABLE void restore();

private:
    LabeledTextInput _email;
};

}  // namespace zanfolino
