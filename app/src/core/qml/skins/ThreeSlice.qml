import QtQuick

// A background of three pictures: the left cap, a middle stretched to fill, the right cap.
Item {
    id: slice
    // Picture base name; the parts are <name>_left, <name>_mid, <name>_right.
    property string name
    readonly property string folder: "qrc:/Zanfolino/assets/images/"
    implicitHeight: left.implicitHeight

    Image {
        id: left
        objectName: slice.name + "_left"
        anchors.left: parent.left
        height: parent.height
        source: slice.folder + slice.name + "_left.png"
    }
    Image {
        objectName: slice.name + "_mid"
        anchors.left: left.right
        anchors.right: right.left
        height: parent.height
        fillMode: Image.Stretch
        source: slice.folder + slice.name + "_mid.png"
    }
    Image {
        id: right
        objectName: slice.name + "_right"
        anchors.right: parent.right
        height: parent.height
        source: slice.folder + slice.name + "_right.png"
    }
}
