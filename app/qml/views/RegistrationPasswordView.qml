import QtQuick
import Zanfolino

// Registration, step 3, the password twice; in state "change" the change of password.
FormPage {
    id: page
    readonly property bool change: page.view ? page.view.state === "change" : false
    title: change ? "Passwort ändern" : "Registrierung"
    subtitle: change ? "Gib dein neues Passwort zweimal ein." : "Schritt 3 von 3"

    LabeledTextInput {
        objectName: "pwA"
        width: parent.width
        model: page.view ? page.view.pwA : null
    }
    LabeledTextInput {
        objectName: "pwB"
        width: parent.width
        model: page.view ? page.view.pwB : null
    }
    RedButton {
        objectName: "submit"
        width: parent.width
        text: page.view ? page.view.submitLabel : ""
        onClicked: page.view.submit()
    }
}
