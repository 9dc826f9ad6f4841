#include "shell/Screens.h"

#include "account/AccountScreens.h"
#include "core/ViewNavigator.h"
#include "duel/DuelScreens.h"
#include "learn/LearnScreens.h"
#include "media/MediaScreens.h"
#include "shell/SplashView.h"
#include "shell/StartView.h"
#include "social/SocialScreens.h"

namespace zanfolino {

void registerScreens(ViewNavigator& navigator) {
    navigator.registerView<SplashView>();
    navigator.registerView<StartView>();
    registerMediaScreens(navigator);
    registerAccountScreens(navigator);
    registerDuelScreens(navigator);
    registerLearnScreens(navigator);
    registerSocialScreens(navigator);
}

}  // namespace zanfolino
