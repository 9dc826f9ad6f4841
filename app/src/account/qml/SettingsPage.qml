import QtQuick
import QtQuick.Controls.Basic
import Zanfolino.Core
import Zanfolino.Account

// The settings: avatar, e-mail address and sound; change of password and logout.
FormPage {
    id: page
    required property SettingsView view
    title: "Einstellungen"
    subtitle: User.username

    Column {
        width: parent.width
        spacing: 10
        Text {
            objectName: "labeltxt"
            text: "Dein Avatar"
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSmall
            font.bold: true
        }
        AvatarSelection {
            objectName: "ava"
            width: parent.width
            model: page.view.ava
        }
    }
    LabeledTextInput {
        objectName: "email"
        width: parent.width
        model: page.view.email
    }
    Item {
        width: parent.width
        height: 84
        Text {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            text: "Soundeffekte"
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontNormal
        }
        Switch {
            id: sound
            objectName: "sound"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            checked: User.sound
            onToggled: User.sound = checked
            indicator: Rectangle {
                implicitWidth: 112
                implicitHeight: 56
                radius: height / 2
                color: sound.checked ? Theme.right : Theme.switchOff
                Rectangle {
                    x: sound.checked ? parent.width - width - 4 : 4
                    anchors.verticalCenter: parent.verticalCenter
                    width: 48
                    height: 48
                    radius: 24
                    color: "white"
                }
            }
        }
    }
    WhiteButton {
        objectName: "pwButton"
        width: parent.width
        text: "Passwort ändern"
        onClicked: page.view.changePassword()
    }
    RedButton {
        objectName: "logButton"
        width: parent.width
        text: "Abmelden"
        onClicked: page.view.logout()
    }
}
