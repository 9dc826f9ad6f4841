import QtQuick
import Zanfolino

// The page of a screen that draws nothing of its own.
ZanfolinoViewSkin {
    property var view
}
