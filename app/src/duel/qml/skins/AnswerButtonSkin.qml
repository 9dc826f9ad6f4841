import QtQuick
import QtQuick.Templates as T
import Zanfolino.Core
import Zanfolino.Duel

// The answer button's skin: the label on the answer artwork. "correct" and "wrong" show the
// artwork of a right or a wrong answer with its mark and turn the label white; the opponent's
// avatar shows at the end when he chose this answer. Pressed it dims to 0.7 while the button
// takes answers.
Item {
    id: skin
    property T.AbstractButton control
    property AnswerButtonModel model
    property bool interactive: true
    implicitWidth: 584
    implicitHeight: 94
    state: skin.model ? skin.model.state : "normal"
    opacity: skin.interactive && skin.control && skin.control.down ? 0.7 : 1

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
        sourceSize.width: 56
        sourceSize.height: 56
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
        text: skin.control ? skin.control.text : ""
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
        visible: skin.model ? skin.model.byOpponent : false

        Image {
            anchors.fill: parent
            anchors.margins: 5
            source: skin.model ? skin.model.opponent : ""
            fillMode: Image.PreserveAspectCrop
            sourceSize.width: 128
            sourceSize.height: 128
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
