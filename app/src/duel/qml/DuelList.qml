import QtQuick
import Zanfolino.Core
import Zanfolino.Duel

// A titled list of duels, one row a duel; while there is none it says so in a line. Taps on a
// row go out as selected(duel).
Column {
    id: duelList
    property DuelListModel model
    signal selected(Duel duel)
    spacing: 12

    Text {
        objectName: "label"
        width: parent.width
        text: duelList.model ? duelList.model.label : ""
        elide: Text.ElideRight
        color: Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontNormal
        font.bold: true
    }
    Rectangle {
        objectName: "empty"
        width: parent.width
        height: emptyLine.implicitHeight + 40
        visible: !duelList.model || duelList.model.empty
        radius: Theme.radius
        color: "transparent"
        border.color: Theme.unanswered
        border.width: 2
        Text {
            id: emptyLine
            anchors.centerIn: parent
            width: parent.width - 48
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: duelList.model ? duelList.model.emptyText : ""
            color: Theme.textMuted
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSmall
        }
    }
    Column {
        id: list
        objectName: "list"
        width: parent.width
        visible: duelList.model !== null && !duelList.model.empty
        spacing: 10
        Repeater {
            model: duelList.model ? duelList.model.dataprovider : null
            ExtendedDuelListItemRenderer {
                // Qt 6.4's qmllint does not follow ids into a delegate.
                // qmllint disable unqualified
                width: list.width
                finished: duelList.model !== null && duelList.model.finished
                onTapped: duelList.selected(duel)
                // qmllint enable unqualified
            }
        }
    }
    // The spacer below the list.
    Item {
        width: 1
        height: 8
    }
}
