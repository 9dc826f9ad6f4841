import QtQuick
import Zanfolino.Core
import Zanfolino.Account

// Registration, step 2: the e-mail address, or Facebook instead.
FormPage {
    id: page
    required property RegistrationUserView view
    formView: view
    title: "Registrierung"
    subtitle: "Schritt 2 von 3"

    LabeledTextInput {
        objectName: "umail"
        width: parent.width
        model: page.view.umail
    }
    RedButton {
        objectName: "next"
        width: parent.width
        text: "Weiter"
        onClicked: page.view.next()
    }
    Text {
        width: parent.width
        text: "oder"
        color: Theme.textMuted
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSmall
        horizontalAlignment: Text.AlignHCenter
    }
    WhiteButton {
        objectName: "facebook"
        width: parent.width
        text: "Mit Facebook registrieren"
        onClicked: page.view.facebook()
    }
}
