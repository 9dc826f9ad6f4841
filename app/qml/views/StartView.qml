import QtQuick
import Zanfolino.Core
import Zanfolino.Core as Core
import Zanfolino

// The start screen. Signed out: the ways in, registration and login. Signed in: the player's
// avatar and name (the main menu and the duel lists come with the duel screens). The controls
// of a face exist only while the screen shows it.
ZanfolinoViewSkin {
    id: page
    required property Core.StartView view
    implicitHeight: face.item ? face.implicitHeight + 3 * Theme.margin : 0

    Loader {
        id: face
        anchors.top: parent.top
        anchors.topMargin: Theme.margin * 1.5
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width - 4 * Theme.margin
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
            spacing: Theme.margin
            Image {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 280
                height: 280
                fillMode: Image.PreserveAspectFit
                source: User.player ? AvatarProvider.urlFor(User.player.avatar) : ""
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: "Hallo " + User.username + "!"
                color: Theme.red
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontLarge
                font.bold: true
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: "Schön, dass du da bist."
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontNormal
            }
        }
    }
    // qmllint enable unqualified
}
