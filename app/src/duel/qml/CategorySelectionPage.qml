import QtQuick
import Zanfolino.Core
import Zanfolino.Duel

// The choice of the category of a new round: the hint and, in the group `buttons`, four
// categories, two above and two below. It fills the stage (no navigation bar, no banner, no
// scrolling).
ZanfolinoViewSkin {
    id: page
    required property CategorySelectionView view

    Rectangle {
        id: header
        objectName: "header"
        anchors.top: parent.top
        width: parent.width
        height: 176
        color: Theme.red

        Image {
            id: info
            objectName: "info"
            anchors.left: parent.left
            anchors.leftMargin: Theme.margin
            anchors.verticalCenter: parent.verticalCenter
            width: 112
            height: 112
            source: "qrc:/Zanfolino/assets/images/category_hint.png"
        }
        Column {
            anchors.left: info.right
            anchors.leftMargin: 24
            anchors.right: parent.right
            anchors.rightMargin: Theme.margin
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            Text {
                width: parent.width
                wrapMode: Text.WordWrap
                text: "Wähle eine Kategorie!"
                color: Theme.textLight
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontLarge
                font.bold: true
            }
            Text {
                width: parent.width
                wrapMode: Text.WordWrap
                text: "Ihr beide spielt drei Fragen daraus."
                color: Theme.textLight
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSmall
            }
        }
    }

    Grid {
        id: buttons
        objectName: "buttons"
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 24
        columns: 2
        spacing: 24
        Repeater {
            model: page.view.buttons
            CategorySelectionButton {
                required property CategorySelectionButtonModel modelData
                // Qt 6.4's qmllint does not follow ids into a delegate.
                // qmllint disable unqualified
                width: (buttons.width - buttons.spacing) / 2
                height: (buttons.height - buttons.spacing) / 2
                model: modelData
                // qmllint enable unqualified
            }
        }
    }
}
