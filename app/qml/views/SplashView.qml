import QtQuick
import Zanfolino.Core as Core
import Zanfolino

// The first screen, shown under the launch image while the picture caches start.
ZanfolinoViewSkin {
    required property Core.SplashView view
}
