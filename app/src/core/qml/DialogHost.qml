import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zanfolino.Platform
import Zanfolino.Core

// Draws the open dialogs (alerts, questions, the busy indicator) and the toasts.
Item {
    id: host
    anchors.fill: parent

    Repeater {
        model: Dialogs.dialogs
        delegate: Item {
            id: entry
            objectName: "dialog"
            required property int index
            required property int dialogKey
            required property int dialogId
            required property string title
            required property string message
            required property var buttons
            required property bool progress
            anchors.fill: parent
            z: index

            // Swallows touches: a dialog is modal and the busy dialog cannot be cancelled.
            MouseArea { anchors.fill: parent; hoverEnabled: true }
            Rectangle { anchors.fill: parent; color: Theme.dim }

            Rectangle {
                id: box
                objectName: "dialog_" + entry.dialogId
                anchors.centerIn: parent
                width: parent.width - 2 * Theme.margin * 2
                height: column.implicitHeight + 2 * Theme.margin
                radius: Theme.radius
                color: "white"

                ColumnLayout {
                    id: column
                    anchors.fill: parent
                    anchors.margins: Theme.margin
                    spacing: Theme.margin / 2

                    BusyIndicator {
                        visible: entry.progress
                        running: visible
                        Layout.alignment: Qt.AlignHCenter
                        Layout.preferredWidth: 96
                        Layout.preferredHeight: 96
                    }
                    Text {
                        objectName: "title"
                        text: entry.title
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontLarge
                        font.bold: true
                        color: Theme.text
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignHCenter
                        Layout.fillWidth: true
                    }
                    Text {
                        objectName: "message"
                        text: entry.message
                        visible: text.length > 0
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontNormal
                        color: Theme.text
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignHCenter
                        Layout.fillWidth: true
                    }
                    RowLayout {
                        id: buttonRow
                        visible: !entry.progress
                        spacing: Theme.margin / 2
                        Layout.fillWidth: true
                        Layout.topMargin: Theme.margin / 2
                        Repeater {
                            model: entry.buttons
                            // The buttons read their dialog's entry: Qt 6.4's qmllint does
                            // not follow ids into a delegate.
                            // qmllint disable unqualified
                            delegate: Button {
                                id: choice
                                required property string modelData
                                required property int index
                                objectName: "button_" + index
                                text: modelData
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.fontNormal
                                font.bold: true
                                // The keyboard focus stays with the window's back-key handler:
                                // a focused button would take it along when its dialog goes.
                                focusPolicy: Qt.NoFocus
                                // The buttons of one dialog share its width equally.
                                Layout.fillWidth: true
                                Layout.preferredWidth: (buttonRow.width - buttonRow.spacing
                                                        * (entry.buttons.length - 1))
                                                       / entry.buttons.length
                                Layout.preferredHeight: 84
                                background: Rectangle {
                                    radius: Theme.radius
                                    color: choice.down ? Theme.redDark : Theme.red
                                }
                                contentItem: Text {
                                    text: choice.text
                                    font: choice.font
                                    color: Theme.textLight
                                    horizontalAlignment: Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                }
                                // Closing destroys this button: leave its handler first.
                                onClicked: Qt.callLater(Dialogs.press, entry.dialogKey, index)
                            }
                            // qmllint enable unqualified
                        }
                    }
                }
            }
        }
    }

    Rectangle {
        id: toast
        visible: Dialogs.toastText.length > 0
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 120
        width: Math.min(parent.width - 2 * Theme.margin, toastText.implicitWidth + 2 * Theme.margin)
        height: toastText.implicitHeight + Theme.margin
        radius: height / 2
        color: "#E0303030"
        z: 1000

        Text {
            id: toastText
            objectName: "toast"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, host.width - 4 * Theme.margin)
            text: Dialogs.toastText
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontNormal
            color: "white"
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
        // Each toast shows for its own time, also when the next one follows at once.
        Timer {
            id: toastTimer
            interval: 2000
            onTriggered: Dialogs.toastShown()
        }
        Connections {
            target: Dialogs
            function onToastChanged() {
                if (Dialogs.toastText.length > 0)
                    toastTimer.restart()
            }
        }
    }
}
