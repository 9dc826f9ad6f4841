#include "shell/Screens.h"

#include "account/LoginView.h"
#include "account/RegistrationAvatarView.h"
#include "account/RegistrationPasswordView.h"
#include "account/RegistrationUserView.h"
#include "account/RestoreView.h"
#include "account/SettingsView.h"
#include "core/ViewNavigator.h"
#include "duel/CategorySelectionView.h"
#include "duel/GameSummaryView.h"
#include "duel/QuestionView.h"
#include "learn/LearnView.h"
#include "media/SponsorsView.h"
#include "shell/SplashView.h"
#include "shell/StartView.h"
#include "social/HighscoreView.h"
#include "social/InviteView.h"
#include "social/NewGameView.h"
#include "social/SearchView.h"

namespace zanfolino {

void registerScreens(ViewNavigator& navigator) {
    navigator.registerView<SplashView>();
    navigator.registerView<SponsorsView>();
    navigator.registerView<StartView>();
    navigator.registerView<LoginView>();
    navigator.registerView<RestoreView>();
    navigator.registerView<RegistrationAvatarView>();
    navigator.registerView<RegistrationUserView>();
    navigator.registerView<RegistrationPasswordView>();
    navigator.registerView<SettingsView>();
    navigator.registerView<InviteView>();
    navigator.registerView<QuestionView>();
    navigator.registerView<CategorySelectionView>();
    navigator.registerView<GameSummaryView>();
    navigator.registerView<NewGameView>();
    navigator.registerView<SearchView>();
    navigator.registerView<HighscoreView>();
    navigator.registerView<LearnView>();
}

}  // namespace zanfolino
