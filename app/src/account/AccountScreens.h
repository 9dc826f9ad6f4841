#pragma once

namespace zanfolino {

class ViewNavigator;

// Makes the screens of this layer known to the navigator, under their class names.
void registerAccountScreens(ViewNavigator& navigator);

}  // namespace zanfolino
