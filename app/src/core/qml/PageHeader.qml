import QtQuick
import Zanfolino.Core

// The title of a screen and an optional line under it, centred.
Column {
    id: header
    property string title
    property string subtitle
    spacing: 8

    Text {
        objectName: "title"
        width: parent.width
        text: header.title
        color: Theme.red
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontLarge
        font.bold: true
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
    Text {
        objectName: "subtitle"
        width: parent.width
        visible: text.length > 0
        text: header.subtitle
        color: Theme.textMuted
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSmall
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
}
