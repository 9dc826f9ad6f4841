import QtQuick
import Zanfolino.Core
import Zanfolino.Account

// The page of an account form: a title, an optional line under it, then the form's controls
// in one column. Takes the keyboard focus from the inputs when its screen, a FormView, asks
// for it.
ZanfolinoViewSkin {
    id: page
    property FormView formView
    property string title
    property string subtitle
    default property alias form: column.data
    implicitHeight: header.height + column.implicitHeight + 4 * Theme.margin

    Connections {
        target: page.formView
        function onFocusCleared() { page.forceActiveFocus() }
    }

    // A tap beside the controls takes the focus from the inputs, as on a phone.
    MouseArea {
        anchors.fill: parent
        onPressed: (mouse) => {
            page.forceActiveFocus()
            mouse.accepted = false
        }
    }

    Column {
        id: header
        objectName: "header"
        anchors.top: parent.top
        anchors.topMargin: Theme.margin * 1.5
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width - 4 * Theme.margin
        spacing: 8
        Text {
            width: parent.width
            text: page.title
            color: Theme.red
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontLarge
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Text {
            width: parent.width
            visible: text.length > 0
            text: page.subtitle
            color: Theme.textMuted
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSmall
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
    }
    Column {
        id: column
        anchors.top: header.bottom
        anchors.topMargin: Theme.margin
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width - 4 * Theme.margin
        spacing: Theme.margin
    }
}
