import QtQuick
import QtQuick.Controls.Basic
import Zanfolino.Core

// The search field: a magnifier and a single-line field on the input's three-slice
// background, one control. It draws a SearchInputModel of its screen and hands it the user's
// edits and key presses; the model asks it to give up the keyboard focus.
Item {
    id: root
    property SearchInputModel model
    implicitHeight: 84

    ThreeSlice {
        anchors.fill: parent
        name: "input"
    }
    Image {
        id: magnifier
        anchors.left: parent.left
        anchors.leftMargin: 18
        anchors.verticalCenter: parent.verticalCenter
        source: "qrc:/Zanfolino/assets/images/search_magnifier.png"
    }
    TextField {
        id: input
        objectName: "input"
        anchors.left: magnifier.right
        anchors.leftMargin: 10
        anchors.right: parent.right
        anchors.rightMargin: 18
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        background: null
        verticalAlignment: TextInput.AlignVCenter
        color: Theme.text
        placeholderTextColor: Theme.hidden
        selectionColor: Theme.red
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontNormal
        placeholderText: root.model ? root.model.placeholder : ""
        inputMethodHints: root.model ? root.model.inputMethodHints : Qt.ImhNone
        EnterKey.type: root.model ? root.model.enterKeyType : Qt.EnterKeyDefault

        Component.onCompleted: text = root.model ? root.model.value : ""
        onTextEdited: root.model.edit(text)
        Keys.onPressed: (event) => {
            event.accepted = false
            root.model.keyDown(event.key, event.isAutoRepeat)
        }
    }

    Connections {
        target: root.model
        function onValueChanged() {
            if (input.text !== root.model.value)
                input.text = root.model.value
        }
        function onFocusReleaseRequested() { input.focus = false }
    }
}
