import QtQuick
import Zanfolino.Core
import Zanfolino.Shell

// The first screen, shown under the launch image while the picture caches start.
ZanfolinoViewSkin {
    required property SplashView view
}
