import QtQuick
import Zanfolino.Media

// One logo slot of the sponsor splash: a 600 × 270 area, scaled, whose picture grows and
// shrinks with the slot's C++ size.
Item {
    id: slot
    property SponsorLogo logo
    width: 600 * (slot.logo ? slot.logo.logoScale : 0)
    height: 270 * (slot.logo ? slot.logo.logoScale : 0)

    Image {
        id: img
        anchors.centerIn: parent
        width: slot.logo ? slot.logo.imgWidth * slot.logo.logoScale : 0
        height: slot.logo ? slot.logo.imgHeight * slot.logo.logoScale : 0
        source: slot.logo ? slot.logo.source : ""
        visible: source != ""
        fillMode: Image.PreserveAspectFit
        smooth: true
    }
}
