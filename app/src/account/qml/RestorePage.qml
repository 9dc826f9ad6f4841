import QtQuick
import Zanfolino.Core
import Zanfolino.Account

// The restore screen: the service mails the account's address a link that sets a new password.
FormPage {
    id: page
    required property RestoreView view
    formView: view
    title: "Passwort vergessen"
    subtitle: "Gib die E-Mail-Adresse deines Kontos ein. Wir schicken dir einen Link, mit dem "
              + "du ein neues Passwort festlegst."

    LabeledTextInput {
        objectName: "email"
        width: parent.width
        model: page.view.email
    }
    RedButton {
        objectName: "restore"
        width: parent.width
        text: "Neues Passwort anfordern"
        onClicked: page.view.restore()
    }
}
