import QtQuick
import QtQuick.Templates as T
import Zanfolino.Core

// The white button: its label on the white three-slice background. Pressed it dims to 0.7; a
// disabled one looks like an enabled one.
Item {
    id: skin
    property T.AbstractButton control
    implicitWidth: Math.max(240, labelDisplay.implicitWidth + 80)
    implicitHeight: 92
    state: buttonState.name
    states: [
        State { name: "up" },
        State { name: "over" },
        State { name: "down"; PropertyChanges { target: skin; opacity: 0.7 } },
        State { name: "disabled" }
    ]

    ButtonState { id: buttonState; control: skin.control }
    ThreeSlice { anchors.fill: parent; name: "button_white" }
    Text {
        id: labelDisplay
        objectName: "labelDisplay"
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -3
        text: skin.control ? skin.control.text : ""
        color: Theme.red
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontNormal
        font.bold: true
    }
}
