import QtQuick
import QtQuick.Controls.Basic
import Zanfolino.Duel

// One answer, drawn by AnswerButtonSkin. The button's parts take no taps: a tap anywhere on
// it is a tap on the button.
Button {
    id: button
    property AnswerButtonModel model
    // Pressing dims the button only while an answer can be given.
    property bool interactive: true
    padding: 0
    text: button.model ? button.model.text : ""
    contentItem: Item {}
    background: AnswerButtonSkin {
        control: button
        model: button.model
        interactive: button.interactive
    }
}
