import QtQuick
import Zanfolino.Core
import Zanfolino.Account

// Registration, step 1: the user name and the avatar.
FormPage {
    id: page
    required property RegistrationAvatarView view
    formView: view
    title: "Registrierung"
    subtitle: "Schritt 1 von 3"

    LabeledTextInput {
        objectName: "uname"
        width: parent.width
        model: page.view.uname
    }
    Column {
        width: parent.width
        spacing: 10
        Text {
            text: "Wähle deinen Avatar"
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSmall
            font.bold: true
        }
        AvatarSelection {
            objectName: "avatarSelection"
            width: parent.width
            model: page.view.avatars
        }
    }
    RedButton {
        objectName: "next"
        width: parent.width
        text: "Weiter"
        onClicked: page.view.next()
    }
}
