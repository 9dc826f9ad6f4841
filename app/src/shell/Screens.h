#pragma once

namespace zanfolino {

class ViewNavigator;

// Makes every screen of the app known to the navigator, under its class name: the shell's own
// and each layer's (register<Layer>Screens, beside the layer's screens).
void registerScreens(ViewNavigator& navigator);

}  // namespace zanfolino
