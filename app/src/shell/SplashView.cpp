#include "shell/SplashView.h"

namespace zanfolino {

void SplashView::initialize() {
    setChrome(Chrome{}.withoutBar());
}

}  // namespace zanfolino
