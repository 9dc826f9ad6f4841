#pragma once

namespace zanfolino {

class ViewNavigator;

// Makes every screen of the app known to the navigator, under its class name.
void registerScreens(ViewNavigator& navigator);

}  // namespace zanfolino
