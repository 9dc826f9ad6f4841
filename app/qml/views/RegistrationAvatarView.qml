import QtQuick
import Zanfolino

// Registration, step 1: the user name and the avatar.
FormPage {
    id: page
    title: "Registrierung"
    subtitle: "Schritt 1 von 3"

    LabeledTextInput {
        objectName: "uname"
        width: parent.width
        model: page.view ? page.view.uname : null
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
            model: page.view ? page.view.avatars : null
        }
    }
    RedButton {
        objectName: "next"
        width: parent.width
        text: "Weiter"
        onClicked: page.view.next()
    }
}
