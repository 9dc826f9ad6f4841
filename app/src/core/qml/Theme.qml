pragma Singleton
import QtQuick

// One visual language for every screen. Sizes are in the reference units of a 640 × 1136
// portrait screen at 320 dpi; the window scales them.
QtObject {
    readonly property int referenceWidth: 640
    readonly property int referenceHeight: 1136

    readonly property color red: "#F84747"
    readonly property color redDark: "#C92F2F"
    readonly property color right: "#69A12B"
    readonly property color wrong: "#F84747"
    readonly property color unanswered: "#E5E5E5"
    readonly property color hidden: "#A5A5A5"
    readonly property color clockStart: "#67A21E"
    readonly property color background: "#F4F1EC"
    readonly property color text: "#2B2B2B"
    // Secondary text (subtitles, "oder"): lighter than the body text, still 5.1:1 on the
    // background.
    readonly property color textMuted: "#666666"
    readonly property color textLight: "#FFFFFF"
    readonly property color dim: "#99000000"
    // The track of a switch that is off: 3.5:1 on the background, its white knob 3.9:1 on it.
    readonly property color switchOff: "#808080"

    readonly property string fontFamily: "DejaVu Sans"
    readonly property int fontSmall: 22
    readonly property int fontNormal: 28
    readonly property int fontLarge: 36
    readonly property int radius: 14
    readonly property int margin: 28
}
