import QtQuick
import Zanfolino.Core
import Zanfolino

// The start screen, until its sign-in face and duel lists arrive: the game's name and the
// avatars the players can choose from.
ZanfolinoViewSkin {
    id: page
    property var view
    implicitHeight: content.implicitHeight + 2 * Theme.margin

    Column {
        id: content
        anchors.top: parent.top
        anchors.topMargin: Theme.margin * 2
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width - 2 * Theme.margin
        spacing: Theme.margin

        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "zanfolino"
            color: Theme.red
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontLarge * 2
            font.bold: true
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: "Willkommen beim Quizduell!"
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontNormal
        }
        Flow {
            width: parent.width
            spacing: 12
            Repeater {
                model: AvatarProvider.dataProvider
                Image {
                    required property string modelData
                    width: 132
                    height: 132
                    source: modelData
                    fillMode: Image.PreserveAspectFit
                }
            }
        }
    }
}
