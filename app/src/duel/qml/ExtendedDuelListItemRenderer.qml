import QtQuick
import Zanfolino.Core
import Zanfolino.Media
import Zanfolino.Duel

// One duel of a duel list as a row: the opponent's avatar and name and, for a running duel,
// its round of the duel's rounds, for a finished one its result; "challenge" (a challenge the
// player sent, not accepted yet) shows no round and opens nothing. The row draws no selection
// highlight.
Item {
    id: row
    required property Duel duel
    required property bool challenge
    // The duel's roundsLength: its round, its last when it is over.
    required property int round
    // How many rounds the duel has.
    readonly property int rounds: row.duel ? row.duel.roundCount : 0
    // A row of the finished duels.
    property bool finished
    signal tapped()
    implicitWidth: 584
    implicitHeight: 124
    state: row.challenge ? "challenge" : "duel"
    states: [
        State {
            name: "duel"
            PropertyChanges {
                target: mark
                width: 32
                height: 48
                source: "qrc:/Zanfolino/assets/images/chevron.png"
            }
        },
        State {
            name: "challenge"
            PropertyChanges {
                target: mark
                width: 44
                height: 44
                source: "qrc:/Zanfolino/assets/images/status_wait.png"
            }
        }
    ]

    Rectangle {
        anchors.fill: parent
        radius: Theme.radius
        color: Theme.textLight
        border.color: Theme.unanswered
        border.width: 2
    }
    Rectangle {
        id: avatarFrame
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 92
        height: 92
        radius: 12
        color: Theme.unanswered
        Image {
            id: avatar
            objectName: "avatar"
            anchors.fill: parent
            anchors.margins: 2
            source: row.duel && row.duel.opponent ? AvatarProvider.urlFor(row.duel.opponent.avatar) : ""
            sourceSize.width: 176
            sourceSize.height: 176
            fillMode: Image.PreserveAspectFit
        }
    }
    Column {
        anchors.left: avatarFrame.right
        anchors.leftMargin: 20
        anchors.right: mark.left
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10
        Text {
            objectName: "name"
            width: parent.width
            text: row.duel && row.duel.opponent
                  ? row.duel.opponent.shownName : ""
            // A long name gets smaller before it is cut.
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 18
            elide: Text.ElideRight
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontNormal
            font.bold: true
        }
        Text {
            objectName: "progressText"
            width: parent.width
            text: row.state === "challenge" ? "Offene Herausforderung"
                : row.finished ? (row.duel ? row.duel.outcomeText : "")
                : "Runde " + row.round + " von " + row.rounds
            elide: Text.ElideRight
            color: Theme.textMuted
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSmall
        }
        // The rounds played so far, one dot a round.
        Row {
            objectName: "progress"
            visible: row.state === "duel" && !row.finished
            spacing: 6
            Repeater {
                model: row.rounds
                Rectangle {
                    required property int index
                    width: 30
                    height: 10
                    radius: 5
                    // Qt 6.4's qmllint does not follow ids into a delegate.
                    // qmllint disable unqualified
                    color: index < row.round ? Theme.red : Theme.unanswered
                    // qmllint enable unqualified
                }
            }
        }
    }
    // A duel opens; a challenge waits for its opponent.
    Image {
        id: mark
        objectName: "mark"
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.verticalCenter: parent.verticalCenter
    }
    MouseArea {
        anchors.fill: parent
        onClicked: row.tapped()
    }
}
