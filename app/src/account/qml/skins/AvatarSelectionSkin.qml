import QtQuick
import Zanfolino.Account

// The skin of the avatar picker: a row of the sideways scroller around the avatars on a
// transparent background, and the arrow that hints at more to the side. Given a width (the
// form's column), the scroller takes what the arrow leaves; 580 units wide otherwise. States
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
        width: skin.width - arrow.width - arrow.anchors.leftMargin
        height: parent.height
        orientation: ListView.Horizontal
        clip: true
        spacing: 4
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.HorizontalFlick
        model: skin.dataProvider
        currentIndex: skin.selectedIndex
        // The selected avatar stays in view. When the row is laid out anew (its pictures or its
        // width arrive), it starts from the first avatar as far as the selected one allows.
        function showSelected() {
            positionViewAtBeginning()
            positionViewAtIndex(currentIndex, ListView.Contain)
        }
        onCurrentIndexChanged: positionViewAtIndex(currentIndex, ListView.Contain)
        onCountChanged: showSelected()
        onWidthChanged: showSelected()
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
