import QtQuick
import Zanfolino.Core
import Zanfolino.Account
import Zanfolino.Social

// The highscore: the player's place among all players, then the best players, one row each.
ZanfolinoViewSkin {
    id: page
    required property HighscoreView view
    implicitHeight: column.implicitHeight + 3 * Theme.margin

    Column {
        id: column
        anchors.top: parent.top
        anchors.topMargin: Theme.margin * 1.5
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width - 4 * Theme.margin
        spacing: Theme.margin

        PageHeader {
            objectName: "place"
            width: parent.width
            title: "Bestenliste"
            subtitle: page.view.placeText
        }
        EmptyListText {
            objectName: "emptyText"
            width: parent.width
            text: page.view.emptyText
        }
        Column {
            objectName: "toplist"
            width: parent.width
            spacing: 12
            Repeater {
                model: page.view.toplist
                HighscoreListItemRenderer {
                    required property Player modelData
                    width: parent ? parent.width : 0  // none while the row goes
                    player: modelData
                }
            }
        }
    }
}
