import QtQuick
import Zanfolino.Core
import Zanfolino.Account

// The login screen: user name and password, or Facebook; the way to a new password.
FormPage {
    id: page
    required property LoginView view
    formView: view
    title: "Anmelden"
    subtitle: "Melde dich mit deinem Benutzernamen an."

    LabeledTextInput {
        objectName: "user"
        width: parent.width
        model: page.view.user
    }
    LabeledTextInput {
        objectName: "password"
        width: parent.width
        model: page.view.password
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
