import QtQuick
import Zanfolino.Core
import Zanfolino.Media

// One player of a friends or search list: avatar and name, and in friend-delete mode the
// remove symbol `remove`. A tap on the symbol is its own and never a tap on the row. The
// states "normal" and "selected" look alike.
Item {
    id: row
    // The player's name as the lists show it (a computer player's with its mark).
    property string name
    // The player's avatar id, the name of the picture in the avatar cache.
    property string avatarId
    // The remove symbol shows (friend-delete mode).
    property bool removable
    signal tapped()
    signal removeTapped()
    implicitWidth: 584
    implicitHeight: 112
    state: "normal"
    states: [
        State { name: "normal" },
        State { name: "selected" }
    ]

    Rectangle {
        anchors.fill: parent
        radius: Theme.radius
        color: Theme.textLight
        border.color: Theme.unanswered
        border.width: 2
    }
    MouseArea {
        objectName: "rowArea"
        anchors.fill: parent
        onClicked: row.tapped()
    }
    Rectangle {
        id: avatarFrame
        anchors.left: parent.left
        anchors.leftMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        width: 84
        height: 84
        radius: 12
        color: Theme.unanswered
        Image {
            objectName: "avatar"
            anchors.fill: parent
            anchors.margins: 2
            source: AvatarProvider.urlFor(row.avatarId)
            sourceSize.width: 168
            sourceSize.height: 168
            fillMode: Image.PreserveAspectFit
        }
    }
    Text {
        objectName: "name"
        anchors.left: avatarFrame.right
        anchors.leftMargin: 20
        anchors.right: remove.visible ? remove.left : parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        text: row.name
        // A long name gets smaller before it is cut.
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: Theme.fontSmall
        elide: Text.ElideRight
        color: Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontNormal
        font.bold: true
    }
    // Above the row's own tap area, so a tap here stops here.
    Item {
        id: remove
        objectName: "remove"
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 96
        visible: row.removable
        Image {
            anchors.centerIn: parent
            source: "qrc:/Zanfolino/assets/images/friend_remove.png"
        }
        MouseArea {
            anchors.fill: parent
            onClicked: row.removeTapped()
        }
    }
}
