#pragma once

#include <QtQml/qqml.h>
#include "account/FormView.h"
#include "core/LabeledTextInput.h"

namespace zanfolino {

// Second step of the registration: the e-mail address, edited directly in User, or Facebook
// instead of address and password.
class RegistrationUserView : public zanfolino::FormView {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the navigator")
    Q_PROPERTY(zanfolino::LabeledTextInput* umail READ umail CONSTANT)
    // Whether the address looked long enough (more than 4 characters) at the last key that
    // went down on the screen.
    Q_PROPERTY(bool sendable READ sendable NOTIFY sendableChanged)

public:
    RegistrationUserView();

    void initialize() override;

    LabeledTextInput* umail() { return &_umail; }
    bool sendable() const { return _sendable; }

    // A key went down somewhere on the screen.
    Q_INVOKABLE void keyDown();
    // The button `next`, and return in `umail`.
    Q_INVOKABLE void next();
    // The button `facebook`.
    Q_INVOKABLE void facebook();

signals:
    void sendableChanged();

private:
    void setSendable(bool sendable);

    LabeledTextInput _umail;
    bool _sendable = false;
};

}  // namespace zanfolino
