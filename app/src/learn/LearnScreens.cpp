#include "learn/LearnScreens.h"

#include "core/ViewNavigator.h"
#include "learn/LearnView.h"

namespace zanfolino {

void registerLearnScreens(ViewNavigator& navigator) {
    navigator.registerView<LearnView>();
}

}  // namespace zanfolino
