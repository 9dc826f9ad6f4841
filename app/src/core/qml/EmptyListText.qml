import QtQuick
import Zanfolino.Core

// What an empty list says in its place; shows only while it has something to say.
Text {
    visible: text.length > 0
    horizontalAlignment: Text.AlignHCenter
    wrapMode: Text.WordWrap
    color: Theme.textMuted
    font.family: Theme.fontFamily
    font.pixelSize: Theme.fontNormal
    topPadding: 12
    bottomPadding: 12
}
