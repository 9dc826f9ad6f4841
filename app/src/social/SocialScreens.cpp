#include "social/SocialScreens.h"

#include "core/ViewNavigator.h"
#include "social/HighscoreView.h"
#include "social/InviteView.h"
#include "social/NewGameView.h"
#include "social/SearchView.h"

namespace zanfolino {

void registerSocialScreens(ViewNavigator& navigator) {
    navigator.registerView<InviteView>();
    navigator.registerView<NewGameView>();
    navigator.registerView<SearchView>();
    navigator.registerView<HighscoreView>();
}

}  // namespace zanfolino
