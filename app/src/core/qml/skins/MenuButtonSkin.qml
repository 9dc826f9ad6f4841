import QtQuick
import QtQuick.Templates as T
import Zanfolino.Core

// The round icon button: an ellipse with the button's picture `img` on it. Pressed, the picture
// dims to 0.7; a disabled one looks like an enabled one.
Item {
    id: skin
    property T.AbstractButton control
    property color fill: Theme.redDark
    implicitWidth: 88
    implicitHeight: 88
    state: buttonState.name
    states: [
        State { name: "up" },
        State { name: "over" },
        State { name: "down"; PropertyChanges { target: img; opacity: 0.7 } },
        State { name: "disabled" }
    ]

    ButtonState { id: buttonState; control: skin.control }
    Rectangle {
        anchors.fill: parent
        radius: Math.min(width, height) / 2
        color: skin.fill
    }
    Image {
        id: img
        objectName: "img"
        anchors.centerIn: parent
        source: skin.control ? skin.control.icon.source : ""
    }
}
