#include "account/AccountScreens.h"

#include "account/LoginView.h"
#include "account/RegistrationAvatarView.h"
#include "account/RegistrationPasswordView.h"
#include "account/RegistrationUserView.h"
#include "account/RestoreView.h"
#include "account/SettingsView.h"
#include "core/ViewNavigator.h"

namespace zanfolino {

void registerAccountScreens(ViewNavigator& navigator) {
    navigator.registerView<LoginView>();
    navigator.registerView<RestoreView>();
    navigator.registerView<RegistrationAvatarView>();
    navigator.registerView<RegistrationUserView>();
    navigator.registerView<RegistrationPasswordView>();
    navigator.registerView<SettingsView>();
}

}  // namespace zanfolino
