#include "account/RegistrationAvatarView.h"

#include "account/AccountRequests.h"
#include "account/User.h"
#include "core/Configuration.h"

namespace zanfolino {

RegistrationAvatarView::RegistrationAvatarView() {
    auto& user = User::instance();
    _uname.setLabel(QStringLiteral("Wähle deinen Benutzernamen"));
    _uname.setRestrict(Configuration::USERNAME_RESTRICT);
    _uname.setReturnLabel(QStringLiteral("done"));
    _uname.setValue(user.username());
    connect(&_uname, &LabeledTextInput::changedInput, this,
            [this] { User::instance().setUsername(_uname.value()); });
    connect(&user, &User::usernameChanged, this,
            [this] { _uname.setValue(User::instance().username()); });
    connect(&_uname, &LabeledTextInput::okInput, this, &FormView::focusCleared);
}

void RegistrationAvatarView::next() {
    clearFocus();
    AccountRequests::instance().checkUsername(User::instance().username());
}

}  // namespace zanfolino
