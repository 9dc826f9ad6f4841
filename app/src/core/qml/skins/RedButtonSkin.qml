import QtQuick
import QtQuick.Templates as T
import Zanfolino.Core

// The red button: its label on the red three-slice background. Pressed it dims to 0.7,
// disabled to 0.5.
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
        State { name: "disabled"; PropertyChanges { target: skin; opacity: 0.5 } }
    ]

    ButtonState { id: buttonState; control: skin.control }
    ThreeSlice { anchors.fill: parent; name: "button_red" }
    Text {
        id: labelDisplay
        objectName: "labelDisplay"
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -3
        text: skin.control ? skin.control.text : ""
        color: Theme.textLight
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontNormal
        font.bold: true
    }
}
