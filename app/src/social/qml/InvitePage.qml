import QtQuick
import Zanfolino.Core
import Zanfolino.Account
import Zanfolino.Social

// The invitations screen: one button per channel; a channel the device lacks shows no button
// and leaves no gap.
FormPage {
    id: page
    required property InviteView view
    title: "Freunde einladen"
    subtitle: "Lade deine Freunde zu zanfolino ein und spiel gegen sie."

    RedIconButton {
        objectName: "invSMS"
        width: parent.width
        channel: "sms"
        text: "SMS"
        onClicked: page.view.invSMS()
    }
    RedIconButton {
        objectName: "invMail"
        width: parent.width
        channel: "mail"
        text: "E-Mail"
        onClicked: page.view.invMail()
    }
    RedIconButton {
        objectName: "invWhats"
        width: parent.width
        visible: page.view.invWhatsVisible
        channel: "whatsapp"
        text: "WhatsApp"
        onClicked: page.view.invWhats()
    }
    RedIconButton {
        objectName: "invWall"
        width: parent.width
        visible: page.view.invWallVisible
        channel: "facebook"
        text: "Facebook"
        onClicked: page.view.invWall()
    }
    RedIconButton {
        objectName: "invFbMsg"
        width: parent.width
        visible: page.view.invFbMsgVisible
        channel: "facebook_msg"
        text: "Messenger"
        onClicked: page.view.invFbMsg()
    }
}
