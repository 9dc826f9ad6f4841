import QtQuick
import QtQuick.Controls.Basic
import Zanfolino.Core
import Zanfolino

// One answer: its label on the answer artwork. "correct" and "wrong" show the artwork of a
// right or a wrong answer with its mark and a white label; the opponent's avatar shows at the
// end when he chose this answer. The button's parts take no taps: a tap anywhere on it is a
// tap on the button.
Button {
    id: button
    property AnswerButtonModel model
    // Pressing dims the button only while an answer can be given.
    property bool interactive: true
    implicitWidth: 584
    implicitHeight: 94
    padding: 0
    text: button.model ? button.model.text : ""
    state: button.model ? button.model.state : "normal"
    opacity: button.interactive && button.down ? 0.7 : 1
    contentItem: Item {}

    background: Item {
        ThreeSlice {
            id: artwork
            objectName: "artwork"
            anchors.fill: parent
            name: "answer_normal"
        }
        Image {
            id: mark
            objectName: "mark"
            anchors.left: parent.left
            anchors.leftMargin: 18
            anchors.verticalCenter: parent.verticalCenter
            anchors.verticalCenterOffset: -3
            width: 48
            height: 48
            visible: false
            sourceSize: Qt.size(56, 56)
        }
        Text {
            id: labelDisplay
            objectName: "labelDisplay"
            anchors.left: mark.visible ? mark.right : parent.left
            anchors.right: opponent.visible ? opponent.left : parent.right
            anchors.leftMargin: mark.visible ? 14 : 28
            anchors.rightMargin: opponent.visible ? 12 : 28
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 6
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            fontSizeMode: Text.Fit
            minimumPixelSize: 20
            text: button.text
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontNormal
            font.bold: true
        }
        Rectangle {
            id: opponent
            objectName: "opponent"
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            anchors.verticalCenterOffset: -3
            width: 68
            height: 68
            radius: 14
            color: Theme.textLight
            border.color: Theme.text
            border.width: 2
            visible: button.model ? button.model.byOpponent : false

            Image {
                anchors.fill: parent
                anchors.margins: 5
                source: button.model ? button.model.opponent : ""
                fillMode: Image.PreserveAspectCrop
                sourceSize: Qt.size(128, 128)
            }
        }
    }

    states: [
        State { name: "normal" },
        State {
            name: "correct"
            PropertyChanges { target: artwork; name: "answer_correct" }
            PropertyChanges { target: labelDisplay; color: Theme.textLight }
            PropertyChanges {
                target: mark
                visible: true
                source: "qrc:/Zanfolino/assets/images/answer_mark_correct.png"
            }
        },
        State {
            name: "wrong"
            PropertyChanges { target: artwork; name: "answer_wrong" }
            PropertyChanges { target: labelDisplay; color: Theme.textLight }
            PropertyChanges {
                target: mark
                visible: true
                source: "qrc:/Zanfolino/assets/images/answer_mark_wrong.png"
            }
        }
    ]
}
