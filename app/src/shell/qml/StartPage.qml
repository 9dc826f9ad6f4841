import QtQuick
import Zanfolino.Core
import Zanfolino.Net
import Zanfolino.Media
import Zanfolino.Account
import Zanfolino.Duel
import Zanfolino.Shell

// The start screen. Signed out: the ways in, registration and login. Signed in: the player's
// avatar and name, the main menu and the three duel lists. The controls of a face exist only
// while the screen shows it.
ZanfolinoViewSkin {
    id: page
    required property StartView view
    implicitHeight: face.item ? face.implicitHeight + 3 * Theme.margin : 0

    // Above the page, seen while it is pulled down: far enough, letting go reloads the lists.
    Text {
        objectName: "pullHint"
        y: -height - Theme.margin
        width: parent.width
        visible: page.view.state === "loggedin"
        horizontalAlignment: Text.AlignHCenter
        text: Main.manualRefresh ? "Loslassen zum Aktualisieren"
                                 : "Zum Aktualisieren ziehen"
        color: Theme.textMuted
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSmall
    }

    Loader {
        id: face
        anchors.top: parent.top
        anchors.topMargin: Theme.margin * 1.5
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width - (page.view.state === "loggedin" ? 2 : 4) * Theme.margin
        sourceComponent: page.view.state === "loggedin" ? loggedIn : loggedOut
    }

    // Qt 6.4's qmllint does not follow ids into a component.
    // qmllint disable unqualified
    Component {
        id: loggedOut
        Column {
            objectName: "loggedout"
            spacing: Theme.margin
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: "Willkommen bei zanfolino!"
                color: Theme.red
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontLarge
                font.bold: true
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: "Fordere deine Freunde heraus: drei Fragen pro Runde, wer mehr weiß, gewinnt."
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontNormal
            }
            Flow {
                id: avatars
                width: parent.width
                spacing: 12
                readonly property int side: (width - 3 * spacing) / 4
                Repeater {
                    model: page.view.avatarPreview
                    Image {
                        required property string modelData
                        width: avatars.side
                        height: avatars.side
                        source: modelData
                        fillMode: Image.PreserveAspectFit
                    }
                }
            }
            RedButton {
                objectName: "register"
                width: parent.width
                text: "Registrieren"
                onClicked: page.view.registerUser()
            }
            WhiteButton {
                objectName: "login"
                width: parent.width
                text: "Anmelden"
                onClicked: page.view.login()
            }
        }
    }

    Component {
        id: loggedIn
        Column {
            objectName: "loggedin"
            spacing: 24

            Item {
                width: parent.width
                height: 104
                Rectangle {
                    id: ownAvatar
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    width: 104
                    height: 104
                    radius: 14
                    color: Theme.unanswered
                    Image {
                        anchors.fill: parent
                        anchors.margins: 2
                        sourceSize.width: 208
                        sourceSize.height: 208
                        fillMode: Image.PreserveAspectFit
                        source: User.player ? AvatarProvider.urlFor(User.player.avatar) : ""
                    }
                }
                Column {
                    anchors.left: ownAvatar.right
                    anchors.leftMargin: 24
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6
                    Text {
                        objectName: "greeting"
                        width: parent.width
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 22
                        elide: Text.ElideRight
                        text: "Hallo " + User.username + "!"
                        color: Theme.red
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontLarge
                        font.bold: true
                    }
                    Text {
                        width: parent.width
                        wrapMode: Text.WordWrap
                        text: "Wer weiß heute mehr?"
                        color: Theme.textMuted
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontSmall
                    }
                }
            }
            RedButton {
                objectName: "newgame"
                width: parent.width
                text: "Neues Spiel"
                onClicked: page.view.newGame()
            }
            Row {
                width: parent.width
                spacing: 16
                WhiteButton {
                    objectName: "learn"
                    width: (parent.width - parent.spacing) / 2
                    text: "Lernmodus"
                    onClicked: page.view.learn()
                }
                WhiteButton {
                    objectName: "highscore"
                    width: (parent.width - parent.spacing) / 2
                    text: "Bestenliste"
                    onClicked: page.view.highscore()
                }
            }
            DuelList {
                objectName: "duelListWaitFor"
                width: parent.width
                model: page.view.duelListWaitFor
                onSelected: (duel) => page.view.openDuel(duel)
            }
            DuelList {
                objectName: "duelListWaitOn"
                width: parent.width
                model: page.view.duelListWaitOn
                onSelected: (duel) => page.view.openDuel(duel)
            }
            DuelList {
                objectName: "duelListFinished"
                width: parent.width
                model: page.view.duelListFinished
                onSelected: (duel) => page.view.openDuel(duel)
            }
        }
    }
    // qmllint enable unqualified
}
