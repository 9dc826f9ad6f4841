#include "account/SettingsView.h"
#include "account/SignIn.h"

#include "account/AccountRequests.h"
#include "account/RegistrationPasswordView.h"

#include "account/User.h"
#include "core/Configuration.h"
#include "core/ViewHandler.h"
#include "media/AvatarProvider.h"
#include "tracking/PiwikConstants.h"
#include "tracking/PiwikTracker.h"

#include <QRegularExpression>

namespace zanfolino {

SettingsView::SettingsView() {
    auto& user = User::instance();
    _committedEmail = user.email();
    _email.setLabel(QStringLiteral("E-Mail-Adresse"));
    _email.setRestrict(Configuration::EMAIL_RESTRICT);
    _email.setType(QStringLiteral("email"));
    _email.setReturnLabel(QStringLiteral("done"));
    _email.setValue(user.email());
    connect(&_email, &LabeledTextInput::changedInput, this,
            [this] { User::instance().setEmail(_email.value()); });
    connect(&user, &User::emailChanged, this,
            [this] { _email.setValue(User::instance().email()); });
    connect(&_email, &LabeledTextInput::focusOut, this, &SettingsView::emailLeft);
    connect(&_ava, &AvatarSelection::change, this, &SettingsView::avatarChosen);
}

bool SettingsView::isValidEmail(const QString& email) {
    static const QRegularExpression pattern(
        QStringLiteral("([a-z0-9._-]+?)@([a-z0-9.-]+)\\.([a-z]{2,4})"));
    return pattern.match(email).hasMatch();
}

void SettingsView::avatarChosen(int index) {
    PiwikTracker::instance().trackPageView(PiwikConstants::SETTINGS_CHANGE_AVATAR);
    const QStringList names = AvatarProvider::instance().names();
    const int avatarId = index < names.size() ? names.at(index).toInt() : 0;
    AccountRequests::instance().changeAvatar(avatarId);
}

void SettingsView::emailLeft() {
    User& user = User::instance();
    const QString address = _email.value();
    if (!isValidEmail(address)) {
        user.setEmail(_committedEmail);
        _email.setValue(_committedEmail);
        return;
    }
    _committedEmail = address;
    user.setEmail(address);
    user.save();
    AccountRequests::instance().changeEmail(address);
}

void SettingsView::changePassword() {
    PiwikTracker::instance().trackPageView(PiwikConstants::SETTINGS_CHANGE_PASSWORD);
    ViewHandler::instance().navigator()->push<RegistrationPasswordView>({.change = true});
}

void SettingsView::logout() {
    PiwikTracker::instance().trackPageView(PiwikConstants::SETTINGS_LOGOUT);
    SignIn::instance().logout();
}

}  // namespace zanfolino
