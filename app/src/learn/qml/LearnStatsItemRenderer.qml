import QtQuick
import Zanfolino.Core

// One category's learn statistics: its rating symbol beside the category's name and figures.
// The state is the rating the screen gave the row: "bad" (the first), "average" or "good".
Item {
    id: row
    required property string name
    required property string figures
    required property string rating
    implicitWidth: 584
    implicitHeight: Math.max(104, texts.implicitHeight + 28)
    state: row.rating
    states: [
        State { name: "bad" },
        State {
            name: "average"
            PropertyChanges { symbol.source: "qrc:/Zanfolino/assets/images/learn_average.png" }
        },
        State {
            name: "good"
            PropertyChanges { symbol.source: "qrc:/Zanfolino/assets/images/learn_good.png" }
        }
    ]

    Rectangle {
        anchors.fill: parent
        radius: Theme.radius
        color: Theme.textLight
        border.color: Theme.unanswered
        border.width: 2
    }
    Image {
        id: symbol
        objectName: "symbol"
        anchors.left: parent.left
        anchors.leftMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        source: "qrc:/Zanfolino/assets/images/learn_bad.png"
    }
    Column {
        id: texts
        anchors.left: symbol.right
        anchors.leftMargin: 20
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        Text {
            objectName: "name"
            width: parent.width
            text: row.name
            wrapMode: Text.WordWrap
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontNormal
            font.bold: true
        }
        Text {
            objectName: "figures"
            width: parent.width
            visible: text.length > 0
            text: row.figures
            color: Theme.textMuted
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSmall
        }
    }
}
