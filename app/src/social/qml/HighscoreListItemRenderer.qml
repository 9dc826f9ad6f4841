import QtQuick
import Zanfolino.Core
import Zanfolino.Media
import Zanfolino.Account

// One player of the highscore on the three-slice row background: rank, name and score, and
// the avatar `imgRight` at the right end (none for an id the avatar cache lacks). Takes no
// taps. The states "activeA" (the first) and "activeB" look alike.
Item {
    id: row
    required property Player player
    implicitWidth: 584
    implicitHeight: 120
    state: "activeA"
    states: [
        State { name: "activeA" },
        State { name: "activeB" }
    ]

    ThreeSlice {
        anchors.fill: parent
        name: "duellist"
    }
    Text {
        id: rank
        objectName: "rank"
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: -3
        width: 96
        horizontalAlignment: Text.AlignHCenter
        text: row.player ? row.player.rank + "." : ""
        color: Theme.red
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontLarge
        font.bold: true
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: Theme.fontSmall
    }
    Column {
        anchors.left: rank.right
        anchors.leftMargin: 12
        anchors.right: avatarFrame.left
        anchors.rightMargin: 16
        anchors.verticalCenter: rank.verticalCenter
        spacing: 4
        Text {
            objectName: "name"
            width: parent.width
            text: row.player ? row.player.name : ""
            // A long name gets smaller before it is cut.
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Theme.fontSmall
            elide: Text.ElideRight
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontNormal
            font.bold: true
        }
        Text {
            objectName: "score"
            width: parent.width
            text: row.player ? row.player.score + " Punkte" : ""
            elide: Text.ElideRight
            color: Theme.textMuted
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSmall
        }
    }
    Rectangle {
        id: avatarFrame
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: rank.verticalCenter
        width: 88
        height: 88
        radius: 12
        color: Theme.unanswered
        Image {
            id: imgRight
            objectName: "imgRight"
            anchors.fill: parent
            anchors.margins: 2
            source: row.player ? AvatarProvider.urlFor(row.player.avatar) : ""
            sourceSize.width: 176
            sourceSize.height: 176
            fillMode: Image.PreserveAspectFit
        }
    }
}
