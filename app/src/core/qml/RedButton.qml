import QtQuick
import QtQuick.Controls.Basic
import Zanfolino.Core

// A button drawn by RedButtonSkin.
Button {
    id: button
    padding: 0
    font.family: Theme.fontFamily
    contentItem: Item {}
    background: RedButtonSkin { control: button }
}
