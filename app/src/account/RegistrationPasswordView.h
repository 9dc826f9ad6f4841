#pragma once

#include <QtQml/qqml.h>
#include "account/FormView.h"
#include "core/LabeledTextInput.h"

namespace zanfolino {

// Last step of the registration (state "registration"): the password twice, then the
// registration is sent. In state "change" the settings' change of password.
class RegistrationPasswordView : public zanfolino::FormView {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the navigator")
    Q_PROPERTY(zanfolino::LabeledTextInput* pwA READ pwA CONSTANT)
    Q_PROPERTY(zanfolino::LabeledTextInput* pwB READ pwB CONSTANT)
    // "registration" or "change", from the navigation data.
    Q_PROPERTY(QString state READ state CONSTANT)
    Q_PROPERTY(QString submitLabel READ submitLabel CONSTANT)
    // At least 4 characters, typed the same twice.
    Q_PROPERTY(bool sendable READ sendable NOTIFY sendableChanged)

public:
    static inline const QString REGISTRATION = QStringLiteral("registration");
    static inline const QString CHANGE = QStringLiteral("change");
    static constexpr qsizetype MIN_LENGTH = 4;

    RegistrationPasswordView();

    void initialize() override;

    LabeledTextInput* pwA() { return &_pwA; }
    LabeledTextInput* pwB() { return &_pwB; }
    QString state() const;

    struct Arguments {
        bool change = false;  // the settings' change of password, not the registration
    };
    QString submitLabel() const;
    bool sendable() const { return _sendable; }

    // The submit button; it does not look at `sendable`.
    Q_INVOKABLE void submit();

signals:
    void sendableChanged();

private:
    void inputChanged();

    LabeledTextInput _pwA;
    LabeledTextInput _pwB;
    bool _sendable = false;
};

}  // namespace zanfolino
