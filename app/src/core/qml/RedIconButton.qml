import QtQuick
import QtQuick.Controls.Basic
import Zanfolino.Core

// A button of an invitation channel, drawn by RedIconButtonSkin with that channel's icon.
Button {
    id: button
    // "sms", "mail", "whatsapp", "facebook" or "facebook_msg".
    property string channel
    padding: 0
    contentItem: Item {}
    background: RedIconButtonSkin { control: button; channel: button.channel }
}
