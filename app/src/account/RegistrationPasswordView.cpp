#include "account/RegistrationPasswordView.h"

#include "account/AccountRequests.h"
#include "account/SignIn.h"
#include "account/User.h"
#include "core/Configuration.h"
#include "core/DialogManager.h"
#include "core/ViewHandler.h"
#include "platform/PropertyChange.h"

namespace zanfolino {

RegistrationPasswordView::RegistrationPasswordView() {
    for (LabeledTextInput* input : {&_pwA, &_pwB}) {
        input->setIsPassword(true);
        input->setRestrict(Configuration::PASSWORD_RESTRICT);
        connect(input, &LabeledTextInput::changedInput, this,
                &RegistrationPasswordView::inputChanged);
    }
    _pwA.setReturnLabel(QStringLiteral("next"));
    _pwB.setReturnLabel(QStringLiteral("done"));
    connect(&_pwA, &LabeledTextInput::okInput, &_pwB, &LabeledTextInput::setTextFocus);
    connect(&_pwB, &LabeledTextInput::okInput, this, [this] {
        if (_sendable) {
            submit();
        }
    });
}

void RegistrationPasswordView::initialize() {
    const bool change = state() == CHANGE;
    _pwA.setLabel(change ? QStringLiteral("Neues Passwort") : QStringLiteral("Wähle ein Passwort"));
    _pwB.setLabel(QStringLiteral("Passwort wiederholen"));
}

QString RegistrationPasswordView::state() const {
    return arguments<Arguments>().change ? CHANGE : REGISTRATION;
}

QString RegistrationPasswordView::submitLabel() const {
    return state() == CHANGE ? QStringLiteral("Passwort ändern") : QStringLiteral("Registrieren");
}

void RegistrationPasswordView::inputChanged() {
    const bool sendable = _pwA.value().size() >= MIN_LENGTH && _pwA.value() == _pwB.value();
    assignChanged(_sendable, sendable, [this] { emit sendableChanged(); });
}

void RegistrationPasswordView::submit() {
    clearFocus();
    if (_pwA.value() != _pwB.value()) {
        DialogManager::instance().alert(QStringLiteral("Deine Eingaben sind nicht identisch!"));
        return;
    }
    if (state() == CHANGE) {
        AccountRequests::instance().changePassword(_pwA.value());
        ViewHandler::instance().navigator()->popView();
        return;
    }
    User::instance().setPassword(_pwA.value());
    SignIn::instance().registerUser();
}

}  // namespace zanfolino
