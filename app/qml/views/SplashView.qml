import QtQuick
import Zanfolino

// The first screen, shown under the launch image while the picture caches start.
ZanfolinoViewSkin {
    property var view
}
