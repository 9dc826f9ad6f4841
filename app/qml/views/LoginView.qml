import QtQuick
import Zanfolino

// The login screen: user name and password, or Facebook; the way to a new password.
FormPage {
    id: page
    title: "Anmelden"
    subtitle: "Melde dich mit deinem Benutzernamen an."

    LabeledTextInput {
        objectName: "user"
        width: parent.width
        model: page.view ? page.view.user : null
    }
    LabeledTextInput {
        objectName: "password"
        width: parent.width
        model: page.view ? page.view.password : null
    }
    RedButton {
        objectName: "login"
        width: parent.width
        text: "Anmelden"
        onClicked: page.view.login()
    }
    WhiteButton {
        objectName: "restore"
        width: parent.width
        text: "Passwort vergessen?"
        onClicked: page.view.restore()
    }
    WhiteButton {
        objectName: "facebook"
        width: parent.width
        text: "Mit Facebook anmelden"
        onClicked: page.view.facebook()
    }
}
