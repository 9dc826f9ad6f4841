import QtQuick
import Zanfolino.Core as Core
import Zanfolino

// The page shown for a screen without one of its own, in release builds.
ZanfolinoViewSkin {
    required property Core.View view
}
