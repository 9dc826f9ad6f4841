#include "shell/SplashView.h"

#include "core/Configuration.h"

namespace zanfolino {

void SplashView::initialize() {
    auto& configuration = Configuration::instance();
    configuration.setHasNavigation(false);
    configuration.setHasBanner(false);
}

}  // namespace zanfolino
