import QtQuick
import Zanfolino.Core
import Zanfolino.Duel

// One category to choose: its photo, its name (`label`) and its sponsor (`info` and `logo`).
// A button in the upper part ("top") has its label against its bottom edge and its sponsor at
// the top; any other has the sponsor against its bottom edge and the label at the top. A tap
// goes to the button's model.
Item {
    id: button
    property CategorySelectionButtonModel model
    readonly property Category category: button.model ? button.model.category : null
    readonly property bool atTop: button.model !== null && button.model.position === "top"
    implicitWidth: 284
    implicitHeight: 430
    visible: button.category !== null
    opacity: area.pressed ? 0.8 : 1

    Rectangle {
        anchors.fill: parent
        radius: 20
        color: Theme.textLight
        border.color: Theme.unanswered
        border.width: 2
    }
    Item {
        id: sponsorPart
        objectName: "sponsor"
        y: button.atTop ? 0 : button.height - height
        width: parent.width
        height: 124
        visible: button.category !== null && button.category.sponsor !== null
        Text {
            id: info
            objectName: "info"
            anchors.top: parent.top
            anchors.topMargin: 12
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "präsentiert von"
            color: Theme.textMuted
            font.family: Theme.fontFamily
            font.pixelSize: 18
        }
        Image {
            objectName: "logo"
            anchors.top: info.bottom
            anchors.topMargin: 4
            anchors.horizontalCenter: parent.horizontalCenter
            width: 160
            height: 80
            fillMode: Image.PreserveAspectFit
            sourceSize.width: 300
            sourceSize.height: 150
            source: button.category && button.category.sponsor ? button.category.sponsor.imageUrl : ""
        }
    }
    Text {
        id: label
        objectName: "label"
        x: 14
        y: button.atTop ? button.height - height : 0
        width: parent.width - 28
        height: 92
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.WordWrap
        maximumLineCount: 2
        elide: Text.ElideRight
        fontSizeMode: Text.Fit
        minimumPixelSize: 20
        text: button.category ? button.category.name : ""
        color: Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontNormal
        font.bold: true
    }
    Image {
        objectName: "photo"
        x: 10
        y: button.atTop ? sponsorPart.height : label.height
        width: parent.width - 20
        height: button.height - sponsorPart.height - label.height
        fillMode: Image.PreserveAspectCrop
        sourceSize.width: 320
        sourceSize.height: 240
        source: button.category ? button.category.imageUrl : ""
    }
    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: if (button.model) button.model.tap()
    }
}
