import QtQuick
import QtQuick.Templates as T

// The state of a skinned button: "disabled" until a button is given, then "disabled", "down"
// (while pressed: the button's `down` follows the finger), "over" or "up" as the button is.
QtObject {
    property T.AbstractButton control
    readonly property string name: !control || !control.enabled ? "disabled"
                                   : control.down ? "down"
                                   : control.hovered ? "over" : "up"
}
