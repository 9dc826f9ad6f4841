import QtQuick
import Zanfolino.Core
import Zanfolino.Account

// Registration, step 3, the password twice; in state "change" the change of password.
FormPage {
    id: page
    required property RegistrationPasswordView view
    formView: view
    readonly property bool change: page.view.state === "change"
    title: change ? "Passwort ändern" : "Registrierung"
    subtitle: change ? "Gib dein neues Passwort zweimal ein." : "Schritt 3 von 3"

    LabeledTextInput {
        objectName: "pwA"
        width: parent.width
        model: page.view.pwA
    }
    LabeledTextInput {
        objectName: "pwB"
        width: parent.width
        model: page.view.pwB
    }
    RedButton {
        objectName: "submit"
        width: parent.width
        text: page.view.submitLabel
        onClicked: page.view.submit()
    }
}
