#include "duel/StartView.h"

#include "media/SoundManager.h"
#include "shell/Configuration.h"

namespace zanfolino {

void StartView::shown() {
    auto& configuration = Configuration::instance();
    configuration.setHasNavigation(true);
    configuration.setHasSettings(false);
    configuration.setHasBack(false);
    configuration.setIsScrolling(true);
    configuration.setHasBanner(true);  // the "mainmenu" banner
    SoundManager::instance().mute(false);
    configuration.removeSplash();
}

}  // namespace zanfolino
