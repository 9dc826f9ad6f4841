import QtQuick

// One avatar of the picker, without background: half transparent unless selected.
Item {
    id: renderer
    objectName: "avatar_" + index
    required property string modelData
    required property int index
    property bool selected: false
    signal clicked()
    width: 150
    height: 150
    state: selected ? "selected" : "normal"
    states: [
        State { name: "normal"; PropertyChanges { target: picture; opacity: 0.5 } },
        State { name: "selected"; PropertyChanges { target: picture; opacity: 1 } }
    ]

    Image {
        id: picture
        anchors.fill: parent
        anchors.margins: 6
        source: renderer.modelData
        fillMode: Image.PreserveAspectFit
        asynchronous: false
    }
    MouseArea {
        anchors.fill: parent
        onClicked: renderer.clicked()
    }
}
