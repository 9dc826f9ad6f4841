import QtQuick
import QtQuick.Templates as T
import Zanfolino.Core

// The red button of an invitation channel: label and red background, and the channel's icon
// beside the label. Pressed, the background dims to 0.7 while the icon stays; a disabled one
// looks like an enabled one.
Item {
    id: skin
    property T.AbstractButton control
    // "sms", "mail", "whatsapp", "facebook" or "facebook_msg".
    property string channel
    implicitWidth: Math.max(320, labelDisplay.implicitWidth + 200)
    implicitHeight: 92
    state: buttonState.name
    states: [
        State { name: "up" },
        State { name: "over" },
        State { name: "down"; PropertyChanges { target: backgroundGroup; opacity: 0.7 } },
        State { name: "disabled" }
    ]

    ButtonState { id: buttonState; control: skin.control }
    Item {
        id: backgroundGroup
        objectName: "backgroundGroup"
        anchors.fill: parent
        ThreeSlice { anchors.fill: parent; name: "button_red" }
        Text {
            id: labelDisplay
            objectName: "labelDisplay"
            anchors.centerIn: parent
            anchors.horizontalCenterOffset: 36
            anchors.verticalCenterOffset: -3
            text: skin.control ? skin.control.text : ""
            color: Theme.textLight
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontNormal
            font.bold: true
        }
    }
    Item {
        id: iconGroup
        objectName: "iconGroup"
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: -3
        width: 72
        height: 72
        Repeater {
            model: [
                { channel: "sms", image: "invite_sms" },
                { channel: "mail", image: "invite_mail" },
                { channel: "whatsapp", image: "inv_whatsapp" },
                { channel: "facebook", image: "inv_facebook" },
                { channel: "facebook_msg", image: "inv_facebook_msg" }
            ]
            Image {
                required property var modelData
                objectName: modelData.image
                anchors.fill: parent
                // Qt 6.4's qmllint does not follow ids into a delegate.
                // qmllint disable unqualified
                visible: skin.channel === modelData.channel
                // qmllint enable unqualified
                source: "qrc:/Zanfolino/assets/images/" + modelData.image + ".png"
            }
        }
    }
}
