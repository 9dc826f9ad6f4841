import QtQuick
import Zanfolino.Core
import Zanfolino.Social

// The player search: the search field and button, then the players found; a tap on one
// challenges him.
ZanfolinoViewSkin {
    id: page
    required property SearchView view
    implicitHeight: column.implicitHeight + 3 * Theme.margin

    // A tap beside the field takes the focus from it, as on a phone.
    MouseArea {
        anchors.fill: parent
        onPressed: (mouse) => {
            page.forceActiveFocus()
            mouse.accepted = false
        }
    }

    Column {
        id: column
        anchors.top: parent.top
        anchors.topMargin: Theme.margin * 1.5
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width - 4 * Theme.margin
        spacing: Theme.margin

        PageHeader {
            width: parent.width
            title: "Spieler suchen"
            subtitle: "Finde einen Spieler über seinen Namen und fordere ihn heraus."
        }
        SearchInput {
            objectName: "searchInput"
            width: parent.width
            model: page.view.searchInput
        }
        RedButton {
            objectName: "search"
            width: parent.width
            text: "Suchen"
            onClicked: page.view.search()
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
                    onTapped: page.view.playerTapped(index)
                    // qmllint enable unqualified
                }
            }
        }
    }
}
