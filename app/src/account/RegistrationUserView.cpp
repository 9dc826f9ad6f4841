#include "account/RegistrationUserView.h"

#include "account/AccountRequests.h"
#include "account/EmailValidator.h"
#include "account/FacebookManager.h"
#include "account/User.h"
#include "core/Configuration.h"
#include "core/DialogManager.h"
#include "platform/PropertyChange.h"
#include "tracking/PiwikConstants.h"
#include "tracking/PiwikTracker.h"

namespace zanfolino {

RegistrationUserView::RegistrationUserView() {
    auto& user = User::instance();
    _umail.setLabel(QStringLiteral("Deine E-Mail-Adresse"));
    _umail.setRestrict(Configuration::EMAIL_RESTRICT);
    _umail.setType(QStringLiteral("email"));
    _umail.setReturnLabel(QStringLiteral("next"));
    _umail.setValue(user.email());
    connect(&_umail, &LabeledTextInput::changedInput, this,
            [this] { User::instance().setEmail(_umail.value()); });
    connect(&user, &User::emailChanged, this,
            [this] { _umail.setValue(User::instance().email()); });
    // The key reaches the screen before the field takes it in.
    connect(&_umail, &LabeledTextInput::keyPressed, this, &RegistrationUserView::keyDown);
    connect(&_umail, &LabeledTextInput::okInput, this, &RegistrationUserView::next);
}

void RegistrationUserView::initialize() {
    setSendable(false);
}

void RegistrationUserView::setSendable(bool sendable) {
    assignChanged(_sendable, sendable, [this] { emit sendableChanged(); });
}

void RegistrationUserView::keyDown() {
    setSendable(_umail.value().size() > 4);
}

void RegistrationUserView::next() {
    clearFocus();
    const QString email = User::instance().email();
    if (!EmailValidator::isValid(email)) {
        DialogManager::instance().alert(
            QStringLiteral("Bitte gib eine gültige EMail-Adresse ein!"));
        return;
    }
    AccountRequests::instance().checkEmail(email);
    PiwikTracker::instance().trackPageView(PiwikConstants::USER_REGISTER_NORMAL);
}

void RegistrationUserView::facebook() {
    clearFocus();
    FacebookManager::instance().setRegistering(true);
    FacebookManager::instance().login();
    PiwikTracker::instance().trackPageView(PiwikConstants::USER_REGISTER_FACEBOOK);
}

}  // namespace zanfolino
