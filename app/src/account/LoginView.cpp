#include "account/LoginView.h"
#include "account/SignIn.h"

#include "account/RestoreView.h"

#include "account/FacebookManager.h"
#include "account/User.h"
#include "core/Configuration.h"
#include "core/ViewHandler.h"
#include "tracking/PiwikConstants.h"
#include "tracking/PiwikTracker.h"

namespace zanfolino {

LoginView::LoginView() {
    _user.setLabel(QStringLiteral("Benutzername"));
    _user.setRestrict(Configuration::USERNAME_RESTRICT);
    _user.setReturnLabel(QStringLiteral("next"));
    _password.setLabel(QStringLiteral("Passwort"));
    _password.setIsPassword(true);
    _password.setRestrict(Configuration::PASSWORD_RESTRICT);
    _password.setReturnLabel(QStringLiteral("go"));
    connect(&_user, &LabeledTextInput::okInput, &_password, &LabeledTextInput::setTextFocus);
    // Return in the password field signs in like the button, without a page report.
    connect(&_password, &LabeledTextInput::okInput, this, &LoginView::signIn);
}

void LoginView::signIn() {
    clearFocus();
    SignIn::instance().checkLogin(_user.value(), _password.value());
}

void LoginView::login() {
    signIn();
    PiwikTracker::instance().trackPageView(PiwikConstants::USER_LOGIN_NORMAL);
}

void LoginView::facebook() {
    clearFocus();
    FacebookManager::instance().login();
    PiwikTracker::instance().trackPageView(PiwikConstants::USER_LOGIN_FACEBOOK);
}

void LoginView::restore() {
    clearFocus();
    ViewHandler::instance().navigator()->push<RestoreView>();
    PiwikTracker::instance().trackPageView(PiwikConstants::USER_RESTORE);
}

}  // namespace zanfolino
