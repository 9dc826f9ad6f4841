import QtQuick
import Zanfolino

// The skin of the avatar picker: a row of the sideways scroller around the avatars, 580 units
// wide on a transparent background, and the arrow that hints at more to the side. States
// "disabled" (the first) and "normal" look the same.
Item {
    id: skin
    property var dataProvider: []
    property int selectedIndex: -1
    signal itemClicked(int index)
    implicitWidth: 580 + arrow.width + 8
    implicitHeight: 150
    state: "disabled"
    states: [
        State { name: "disabled" },
        State { name: "normal" }
    ]

    ListView {
        id: list
        objectName: "list"
        width: 580
        height: parent.height
        orientation: ListView.Horizontal
        clip: true
        spacing: 4
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.HorizontalFlick
        model: skin.dataProvider
        currentIndex: skin.selectedIndex
        onCurrentIndexChanged: positionViewAtIndex(currentIndex, ListView.Contain)
        onCountChanged: positionViewAtIndex(currentIndex, ListView.Contain)
        delegate: AvatarSelectionItemRenderer {
            selected: ListView.isCurrentItem
            // Qt 6.4's qmllint does not follow ids into a delegate.
            // qmllint disable unqualified
            onClicked: skin.itemClicked(index)
            // qmllint enable unqualified
        }
    }
    Image {
        id: arrow
        objectName: "arrow_left"
        anchors.left: list.right
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        source: "qrc:/Zanfolino/assets/images/arrow_left.png"
    }
}
