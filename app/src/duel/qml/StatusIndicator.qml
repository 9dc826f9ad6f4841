import QtQuick
import Zanfolino.Core
import Zanfolino.Duel

// One player's state in one round: nothing ("empty"), the player's own turn ("play"), waiting
// for the opponent ("wait"), or the points ("points"; "?" while they are hidden).
Item {
    id: indicator
    property StatusIndicatorModel model
    implicitWidth: 72
    implicitHeight: 72
    state: indicator.model ? indicator.model.state : "empty"
    states: [
        State { name: "empty" },
        State { name: "play"; PropertyChanges { target: play; visible: true } },
        State { name: "wait"; PropertyChanges { target: wait; visible: true } },
        State { name: "points"; PropertyChanges { target: points; visible: true } }
    ]

    Image {
        id: play
        objectName: "play"
        anchors.fill: parent
        visible: false
        source: "qrc:/Zanfolino/assets/images/status_play.png"
    }
    Image {
        id: wait
        objectName: "wait"
        anchors.fill: parent
        visible: false
        source: "qrc:/Zanfolino/assets/images/status_wait.png"
    }
    Rectangle {
        id: points
        anchors.fill: parent
        visible: false
        radius: width / 2
        color: indicator.model && indicator.model.pointsHidden ? Theme.hidden : Theme.text
        Text {
            objectName: "pdisplay"
            anchors.centerIn: parent
            text: indicator.model ? indicator.model.pdisplay : ""
            color: Theme.textLight
            font.family: Theme.fontFamily
            font.pixelSize: Math.round(indicator.height * 0.45)
            font.bold: true
        }
    }
}
