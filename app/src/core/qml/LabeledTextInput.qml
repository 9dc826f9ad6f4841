import QtQuick
import QtQuick.Controls.Basic
import Zanfolino.Core

// The labelled text input of the account forms: the caption `labeltxt` over the field `input`
// on its three-slice background. It draws a LabeledTextInputModel of its screen and hands it
// what the user does: edits (filtered there), key presses and the loss of the focus.
Column {
    id: root
    property LabeledTextInputModel model
    spacing: 10

    Text {
        id: labeltxt
        objectName: "labeltxt"
        width: parent.width
        visible: text.length > 0
        text: root.model ? root.model.label : ""
        color: Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSmall
        font.bold: true
        wrapMode: Text.Wrap
    }
    Item {
        width: parent.width
        height: 84

        ThreeSlice {
            anchors.fill: parent
            name: "input"
        }
        TextField {
            id: input
            objectName: "input"
            anchors.fill: parent
            anchors.leftMargin: 18
            anchors.rightMargin: 18
            background: null
            verticalAlignment: TextInput.AlignVCenter
            color: Theme.text
            placeholderTextColor: Theme.hidden
            selectionColor: Theme.red
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontNormal
            echoMode: root.model && root.model.isPassword ? TextInput.Password : TextInput.Normal
            placeholderText: root.model ? root.model.placeholder : ""
            inputMethodHints: root.model ? root.model.inputMethodHints : Qt.ImhNone
            EnterKey.type: root.model ? root.model.enterKeyType : Qt.EnterKeyDefault

            Component.onCompleted: text = root.model ? root.model.value : ""
            onTextEdited: {
                const kept = root.model.edit(text)
                if (kept !== text) {
                    // Refused characters leave the field; the cursor stays where it was.
                    const cursor = cursorPosition - (text.length - kept.length)
                    text = kept
                    cursorPosition = Math.max(0, Math.min(cursor, kept.length))
                }
            }
            Keys.onPressed: (event) => {
                event.accepted = false
                root.model.keyDown(event.key)
            }
            onActiveFocusChanged: {
                if (!activeFocus && root.model)
                    root.model.focusLost()
            }
        }
    }

    Connections {
        target: root.model
        function onValueChanged() {
            if (input.text !== root.model.value)
                input.text = root.model.value
        }
        function onTextFocusRequested() { input.forceActiveFocus() }
    }
}
