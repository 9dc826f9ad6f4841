import QtQuick
import Zanfolino.Core
import Zanfolino.Duel

// One round of the game summary: the player's state and marks on the left, the opponent's on
// the right, the round's title between them. The round in which it is the player's turn stands
// out; a tap anywhere on the overview goes to its model.
Item {
    id: overview
    property RoundOverviewModel model
    readonly property bool playable: overview.model !== null && overview.model.playerStatus.active
    implicitWidth: 584
    implicitHeight: 96

    Rectangle {
        anchors.fill: parent
        radius: Theme.radius
        color: overview.playable ? "#FFECEC" : Theme.textLight
        border.color: overview.playable ? Theme.red : Theme.unanswered
        border.width: overview.playable ? 3 : 2
    }
    StatusIndicator {
        id: playerStatus
        objectName: "playerStatus"
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 64
        height: 64
        model: overview.model ? overview.model.playerStatus : null
    }
    StatusIndicator {
        id: oppStatus
        objectName: "oppStatus"
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 64
        height: 64
        model: overview.model ? overview.model.oppStatus : null
    }
    Item {
        anchors.left: playerStatus.right
        anchors.right: oppStatus.left
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.top: parent.top
        anchors.bottom: parent.bottom

        Text {
            objectName: "title"
            anchors.top: parent.top
            anchors.topMargin: 14
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            text: overview.model ? overview.model.title : ""
            color: overview.playable ? Theme.red : Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSmall
            font.bold: true
        }
        Row {
            objectName: "playerPoints"
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 20
            spacing: 8
            visible: overview.model !== null && overview.model.playerPointsShown
            Repeater {
                model: overview.model ? overview.model.playerPoints : null
                PointIndicator {
                    required property PointIndicatorModel modelData
                    width: 32
                    // Qt 6.4's qmllint does not follow ids into a delegate.
                    // qmllint disable unqualified
                    model: modelData
                    // qmllint enable unqualified
                }
            }
        }
        Row {
            objectName: "opPoints"
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 20
            spacing: 8
            visible: overview.model !== null && overview.model.opPointsShown
            Repeater {
                model: overview.model ? overview.model.opPoints : null
                PointIndicator {
                    required property PointIndicatorModel modelData
                    width: 32
                    // Qt 6.4's qmllint does not follow ids into a delegate.
                    // qmllint disable unqualified
                    model: modelData
                    // qmllint enable unqualified
                }
            }
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: if (overview.model) overview.model.tap()
    }
}
