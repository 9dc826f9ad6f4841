#include "shell/StartView.h"

#include "account/LoginView.h"
#include "account/RegistrationAvatarView.h"
#include "account/User.h"
#include "core/Configuration.h"
#include "core/ViewHandler.h"
#include "learn/LearnManager.h"
#include "media/AvatarProvider.h"
#include "media/SoundManager.h"
#include "tracking/PiwikConstants.h"
#include "tracking/PiwikTracker.h"

namespace zanfolino {

StartView::StartView() {
    listen(&User::instance(), &User::loginStatusChanged, [this] {
        // Signed out while showing (the service ended the session): no settings button for
        // a signed-out player, even though the screen is not shown anew.
        Configuration::instance().setHasSettings(state() == LOGGEDIN);
        emit stateChanged();
    });
    listen(&AvatarProvider::instance(), &ImageProvider::imagesChanged,
           [this] { emit avatarPreviewChanged(); });
}

QString StartView::state() const {
    return User::instance().loginStatus() == User::LOGGEDIN ? LOGGEDIN : LOGGEDOUT;
}

QStringList StartView::avatarPreview() const {
    return AvatarProvider::instance().dataProvider().mid(0, AVATAR_PREVIEW);
}

void StartView::shown() {
    auto& configuration = Configuration::instance();
    configuration.setHasNavigation(true);
    configuration.setHasSettings(false);
    configuration.setHasBack(false);
    configuration.setIsScrolling(true);
    configuration.setHasBanner(true);  // the "mainmenu" banner
    User& user = User::instance();
    user.init();
    const bool signedIn = state() == LOGGEDIN;
    configuration.setHasSettings(signedIn);
    PiwikTracker::getInstance().trackPageView(signedIn ? PiwikConstants::MAINMENU
                                                       : PiwikConstants::START);
    // Learn mode counts as not running until the learn screen has asked again.
    LearnManager::instance().setGameID({});
    SoundManager::instance().mute(false);
    configuration.removeSplash();
}

void StartView::registerUser() {
    User& user = User::instance();
    // A new player starts from the first avatar: the picker shows it selected and its id is
    // what the registration sends unless the player picks another.
    user.setAvatar(0);
    user.setEmail({});
    user.setUsername({});
    user.setPassword({});
    ViewHandler::instance().navigator()->push<RegistrationAvatarView>();
}

void StartView::login() {
    ViewHandler::instance().navigator()->push<LoginView>();
}

}  // namespace zanfolino
