import QtQuick
import Zanfolino.Core

// The skin of every screen: one content group, no action bar, title or frame.
// States "disabled" (the first) and "normal" look the same.
Item {
    id: skin
    default property alias content: contentGroup.data
    state: "disabled"
    states: [
        State { name: "disabled" },
        State { name: "normal" }
    ]

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }
    Item {
        id: contentGroup
        anchors.fill: parent
    }
}
