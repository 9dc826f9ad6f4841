import QtQuick
import QtQuick.Controls.Basic
import Zanfolino.Core

// A round button with a picture (icon.source), drawn by MenuButtonSkin.
Button {
    id: button
    padding: 0
    contentItem: Item {}
    background: MenuButtonSkin { control: button }
}
