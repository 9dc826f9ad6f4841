import QtQuick
import Zanfolino.Core
import Zanfolino.Duel

// The clock bar: the time left as the width of the bar `progress`, in its colour, on a grey
// track.
Rectangle {
    id: clock
    property TimerModel timer
    implicitWidth: 584
    implicitHeight: 22
    radius: height / 2
    color: Theme.unanswered

    Rectangle {
        id: progress
        objectName: "progress"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        height: parent.height
        width: clock.timer ? parent.width * clock.timer.progress / 100 : parent.width
        radius: height / 2
        color: clock.timer ? clock.timer.progressFillColor : Theme.clockStart
    }
}
