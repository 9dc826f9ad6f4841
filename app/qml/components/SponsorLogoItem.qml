import QtQuick

// One logo slot of the sponsor splash: a 600 × 270 area, scaled, whose picture grows and
// shrinks with the slot's C++ size.
Item {
    id: slot
    property var logo
    width: 600 * (logo ? logo.logoScale : 0)
    height: 270 * (logo ? logo.logoScale : 0)

    Image {
        id: img
        anchors.centerIn: parent
        width: logo ? logo.imgWidth * logo.logoScale : 0
        height: logo ? logo.imgHeight * logo.logoScale : 0
        source: logo ? logo.source : ""
        visible: source != ""
        fillMode: Image.PreserveAspectFit
        smooth: true
    }
}
