#include "shell/Features.h"

#include "account/AccountAnswers.h"
#include "account/FacebookManager.h"
#include "account/RegistrationAvatarView.h"
#include "account/User.h"
#include "core/ViewHandler.h"
#include "duel/DuelManager.h"
#include "media/AvatarProvider.h"
#include "media/BannerProvider.h"
#include "media/CategoryProvider.h"
#include "media/CorporateProvider.h"
#include "media/SoundManager.h"
#include "media/SponsorProvider.h"
#include "net/NetHooks.h"
#include "shell/StartUpAnswers.h"

namespace zanfolino {

void installFeatures() {
    NetHooks hooks;
    hooks.accessToken = [] { return User::instance().accessToken(); };
    hooks.signedIn = [] { return User::instance().loginStatus() == User::LOGGEDIN; };
    hooks.password = [] { return User::instance().password(); };
    hooks.keepPassword = [](const QString& password) { User::instance().setPassword(password); };
    hooks.endSession = [] {
        User::instance().clear();
        FacebookManager::instance().logout();
    };
    hooks.startRegistration = [] {
        auto* navigator = ViewHandler::instance().navigator();
        navigator->popToFirstView();
        navigator->push<RegistrationAvatarView>();
    };
    hooks.activeGamesLoading = [] { DuelManager::instance().flush(); };
    hooks.startFeatures = [] {
        SponsorProvider::instance().init();
        AvatarProvider::instance().init();
        BannerProvider::instance().init();
        CategoryProvider::instance().init();
        CorporateProvider::instance().init();
        SoundManager::instance().init();
    };
    hooks.answerHandlers = {installStartUpAnswers, installAccountAnswers, installFriendsAnswers};
    NetHooks::install(std::move(hooks));
}

void uninstallFeatures() {
    NetHooks::install({});
}

}  // namespace zanfolino
