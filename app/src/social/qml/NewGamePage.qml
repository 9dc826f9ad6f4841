import QtQuick
import Zanfolino.Core
import Zanfolino.Social

// The new game screen: a random opponent, the player search, the invitations, and the
// friends list with its edit label (friend-delete mode shows each row's remove symbol).
ZanfolinoViewSkin {
    id: page
    required property NewGameView view
    implicitHeight: column.implicitHeight + 3 * Theme.margin

    Column {
        id: column
        anchors.top: parent.top
        anchors.topMargin: Theme.margin * 1.5
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width - 4 * Theme.margin
        spacing: Theme.margin

        PageHeader {
            width: parent.width
            title: "Neues Spiel"
            subtitle: "Wähle deinen Gegner."
        }
        RedButton {
            objectName: "random"
            width: parent.width
            text: "Zufälliger Gegner"
            onClicked: page.view.random()
        }
        WhiteButton {
            objectName: "search"
            width: parent.width
            text: "Spieler suchen"
            onClicked: page.view.search()
        }
        WhiteButton {
            objectName: "invite"
            width: parent.width
            text: "Freunde einladen"
            onClicked: page.view.invite()
        }
        Item {
            width: parent.width
            height: 56
            Text {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: "Deine Freunde"
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontNormal
                font.bold: true
            }
            Text {
                id: edit
                objectName: "edit"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: page.view.playerList.count > 0
                text: page.view.editLabel
                color: Theme.red
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontNormal
                font.underline: true
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -16
                    onClicked: page.view.edit()
                }
            }
        }
        EmptyListText {
            objectName: "emptyText"
            width: parent.width
            text: page.view.emptyText
        }
        Column {
            objectName: "playerList"
            width: parent.width
            spacing: 14
            Repeater {
                model: page.view.playerList
                UserListItemRenderer {
                    required property string shownName
                    required property string avatar
                    required property int index
                    width: parent ? parent.width : 0  // none while the row goes
                    name: shownName
                    avatarId: avatar
                    // Qt 6.4's qmllint does not follow an id into a delegate.
                    // qmllint disable unqualified
                    removable: page.view.friendDelete
                    onTapped: page.view.playerTapped(index)
                    onRemoveTapped: page.view.removeFriend(index)
                    // qmllint enable unqualified
                }
            }
        }
    }
}
