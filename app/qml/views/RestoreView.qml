import QtQuick
import Zanfolino

// The restore screen: the service sends a new password to the account's address.
FormPage {
    id: page
    title: "Passwort vergessen"
    subtitle: "Gib die E-Mail-Adresse deines Kontos ein. Wir schicken dir ein neues Passwort."

    LabeledTextInput {
        objectName: "email"
        width: parent.width
        model: page.view ? page.view.email : null
    }
    RedButton {
        objectName: "restore"
        width: parent.width
        text: "Neues Passwort anfordern"
        onClicked: page.view.restore()
    }
}
