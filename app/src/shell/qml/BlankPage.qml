import QtQuick
import Zanfolino.Core

// The page shown for a screen without one of its own, in release builds.
ZanfolinoViewSkin {
    required property View view
}
