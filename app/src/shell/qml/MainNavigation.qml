import QtQuick
import Zanfolino.Core
import Zanfolino.Shell

// The bar across the top of the window: the logo area (a tap refreshes) and the back,
// settings, surrender and info buttons, each shown while the screen on top asks for it (ScreenChrome).
// Taps beside the controls are not taken.
Item {
    id: bar
    objectName: "mainNavigation"
    implicitHeight: 112

    Rectangle {
        anchors.fill: parent
        color: Theme.red
    }
    Item {
        id: logoArea
        objectName: "logoArea"
        anchors.centerIn: parent
        width: logo.width + 40
        height: parent.height
        Image {
            id: logo
            objectName: "logo"
            anchors.centerIn: parent
            source: "qrc:/Zanfolino/assets/images/logo.png"
        }
        MouseArea {
            anchors.fill: parent
            onClicked: MainNavigationActions.refresh()
        }
    }
    MenuButton {
        objectName: "backButton"
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        visible: ScreenChrome.hasBack
        icon.source: "qrc:/Zanfolino/assets/images/nav_back.png"
        onClicked: MainNavigationActions.back()
    }
    Row {
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        MenuButton {
            objectName: "surrenderButton"
            visible: ScreenChrome.hasSurrender
            icon.source: "qrc:/Zanfolino/assets/images/nav_surrender.png"
            onClicked: MainNavigationActions.surrender()
        }
        MenuButton {
            objectName: "infoButton"
            visible: ScreenChrome.hasInfo
            icon.source: "qrc:/Zanfolino/assets/images/nav_info.png"
            onClicked: MainNavigationActions.info()
        }
        MenuButton {
            objectName: "settingsButton"
            visible: ScreenChrome.hasSettings
            icon.source: "qrc:/Zanfolino/assets/images/nav_settings.png"
            onClicked: MainNavigationActions.settings()
        }
    }

    Component.onCompleted: MainNavigationActions.placed(height, y)
}
