#include "media/MediaScreens.h"

#include "core/ViewNavigator.h"
#include "media/SponsorsView.h"

namespace zanfolino {

void registerMediaScreens(ViewNavigator& navigator) {
    navigator.registerView<SponsorsView>();
}

}  // namespace zanfolino
