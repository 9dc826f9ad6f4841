import QtQuick
import Zanfolino.Core
import Zanfolino.Media
import Zanfolino.Account
import Zanfolino.Duel

// The summary of the active duel: both players with avatar, name and points; while it runs
// whose move it is and the duel's rounds; once it is over the result, the revenge and the close.
// The winner wears the crown; the opponent's avatar carries the add-friend picture while he
// is not a friend.
ZanfolinoViewSkin {
    id: page
    required property GameSummaryView view
    readonly property Duel duel: page.view.duel
    readonly property Player opponent: page.duel ? page.duel.opponent : null
    readonly property bool playing: page.view.state === "playing"
    implicitHeight: content.implicitHeight + 2 * Theme.margin
    state: page.view.state
    states: [
        State { name: "playing" },
        State { name: "won"; PropertyChanges { target: playerCrown; visible: true } },
        State { name: "lost"; PropertyChanges { target: opponentCrown; visible: true } },
        State { name: "draw" }
    ]

    Column {
        id: content
        anchors.top: parent.top
        anchors.topMargin: Theme.margin
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width - 2 * Theme.margin
        spacing: 20

        // The players.
        Item {
            id: players
            objectName: "players"
            width: parent.width
            height: 248

            Column {
                id: playerSide
                anchors.left: parent.left
                anchors.bottom: parent.bottom
                width: 200
                spacing: 8
                Item {
                    width: parent.width
                    height: 176
                    Rectangle {
                        id: playerAvatar
                        anchors.horizontalCenter: parent.horizontalCenter
                        anchors.bottom: parent.bottom
                        width: 144
                        height: 144
                        radius: 20
                        color: Theme.unanswered
                        Image {
                            objectName: "playerAvatar"
                            anchors.fill: parent
                            anchors.margins: 3
                            sourceSize.width: 256
                            sourceSize.height: 256
                            fillMode: Image.PreserveAspectFit
                            source: page.view.player ? AvatarProvider.urlFor(page.view.player.avatar) : ""
                        }
                    }
                    Image {
                        id: playerCrown
                        objectName: "playerWinner"
                        anchors.horizontalCenter: playerAvatar.horizontalCenter
                        anchors.bottom: playerAvatar.top
                        anchors.bottomMargin: -36
                        visible: false
                        source: "qrc:/Zanfolino/assets/images/winner.png"
                    }
                }
                Text {
                    objectName: "playerName"
                    width: parent.width
                    height: 64
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignTop
                    // A long name takes two lines and gets smaller before it is cut.
                    wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                    maximumLineCount: 2
                    fontSizeMode: Text.Fit
                    minimumPixelSize: 18
                    elide: Text.ElideRight
                    text: page.view.player ? page.view.player.name : ""
                    color: Theme.text
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontNormal
                    font.bold: true
                }
            }

            Column {
                anchors.left: playerSide.right
                anchors.right: opponentSide.left
                anchors.verticalCenter: playerSide.verticalCenter
                anchors.verticalCenterOffset: -24
                spacing: 4
                Text {
                    objectName: "points"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 32
                    text: page.view.playerPoints + " : " + page.view.opponentPoints
                    color: Theme.red
                    font.family: Theme.fontFamily
                    font.pixelSize: 60
                    font.bold: true
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: "Punkte"
                    color: Theme.textMuted
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontSmall
                }
            }

            Column {
                id: opponentSide
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                width: 200
                spacing: 8
                Item {
                    width: parent.width
                    height: 176
                    Rectangle {
                        id: opponentAvatar
                        anchors.horizontalCenter: parent.horizontalCenter
                        anchors.bottom: parent.bottom
                        width: 144
                        height: 144
                        radius: 20
                        color: Theme.unanswered
                        Image {
                            objectName: "opponentAvatar"
                            anchors.fill: parent
                            anchors.margins: 3
                            sourceSize.width: 256
                            sourceSize.height: 256
                            fillMode: Image.PreserveAspectFit
                            source: page.opponent ? AvatarProvider.urlFor(page.opponent.avatar) : ""
                        }
                    }
                    Image {
                        id: opponentCrown
                        objectName: "opponentWinner"
                        anchors.horizontalCenter: opponentAvatar.horizontalCenter
                        anchors.bottom: opponentAvatar.top
                        anchors.bottomMargin: -36
                        visible: false
                        source: "qrc:/Zanfolino/assets/images/winner.png"
                    }
                    Image {
                        objectName: "addFriend"
                        anchors.right: opponentAvatar.right
                        anchors.rightMargin: -20
                        anchors.bottom: opponentAvatar.bottom
                        anchors.bottomMargin: -12
                        visible: page.view.canAddFriend
                        source: "qrc:/Zanfolino/assets/images/friend_add.png"
                        MouseArea {
                            anchors.fill: parent
                            anchors.margins: -12
                            onClicked: page.view.addFriend()
                        }
                    }
                }
                Text {
                    objectName: "opponentName"
                    width: parent.width
                    height: 64
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignTop
                    // A long name takes two lines and gets smaller before it is cut.
                    wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                    maximumLineCount: 2
                    fontSizeMode: Text.Fit
                    minimumPixelSize: 18
                    elide: Text.ElideRight
                    text: page.opponent ? page.opponent.shownName : ""
                    color: Theme.text
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontNormal
                    font.bold: true
                }
            }
        }

        Text {
            objectName: "turn"
            width: parent.width
            visible: page.playing && text.length > 0
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            text: page.view.turnText
            color: Theme.textMuted
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontNormal
        }

        // The rounds, while the duel runs.
        Column {
            id: rounds
            objectName: "rounds"
            width: parent.width
            visible: page.playing
            spacing: 10
            Repeater {
                model: page.view.rounds
                RoundOverview {
                    required property RoundOverviewModel modelData
                    required property int index
                    objectName: "round" + (index + 1)
                    // Qt 6.4's qmllint does not follow ids into a delegate.
                    // qmllint disable unqualified
                    width: rounds.width
                    model: modelData
                    // qmllint enable unqualified
                }
            }
        }

        // The end block, once the duel is over.
        Column {
            objectName: "end"
            width: parent.width
            visible: !page.playing
            spacing: 24
            Text {
                objectName: "result"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: page.view.resultText
                color: page.state === "won" ? Theme.right : page.state === "lost" ? Theme.wrong : Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: 48
                font.bold: true
            }
            Text {
                objectName: "ending"
                width: parent.width
                visible: text.length > 0
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: page.view.endingText
                color: Theme.textMuted
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontNormal
            }
            RedButton {
                objectName: "replay"
                width: parent.width
                text: "Revanche!"
                onClicked: page.view.replay()
            }
            WhiteButton {
                objectName: "close"
                width: parent.width
                text: "Duell schließen"
                onClicked: page.view.close()
            }
        }
    }
}
