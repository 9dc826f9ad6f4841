import QtQuick
import Zanfolino.Core
import Zanfolino.Duel

// One right-or-wrong mark: a small bar in the colour of its state ("blank", "correct",
// "wrong", "hidden").
Rectangle {
    id: mark
    property PointIndicatorModel model
    implicitWidth: 120
    implicitHeight: 14
    radius: height / 2
    color: mark.model ? mark.model.color : Theme.unanswered
}
