import QtQuick
import QtQuick.Window
import Zanfolino.Core
import Zanfolino.Media
import Zanfolino.Shell

// The main window. The layout is authored for a 640 × 1136 screen at 320 dpi; the stage is
// scaled to the window's width, or, where the window is wider than that shape (landscape), to
// its height and centred: the phone stage shows whole, never cut.
Window {
    id: window
    width: 405
    height: 720
    visible: true
    title: "zanfolino"
    color: Theme.background

    // The stage handles the back key. When the item holding the keyboard focus goes away (a
    // screen's input or a button replaced with its screen), the focus returns to the stage
    // instead of staying with the window, where the back key would go nowhere.
    onActiveFocusItemChanged: {
        if (activeFocusItem === null || activeFocusItem === contentItem)
            stage.forceActiveFocus()
    }

    Item {
        id: stage
        x: (window.width - width * scale) / 2
        width: Theme.referenceWidth
        height: window.height / scale
        scale: Math.min(window.width / Theme.referenceWidth,
                        window.height / Theme.referenceHeight)
        transformOrigin: Item.TopLeft
        focus: true

        // Android's back key and, on desktops, Escape act as the hardware back key.
        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Back || event.key === Qt.Key_Escape) {
                event.accepted = true
                Main.backKey()
            }
        }

        Item {
            id: navigationBar
            objectName: "navigationBar"
            anchors.top: parent.top
            width: parent.width
            height: visible ? mainNavigation.height : 0
            visible: ScreenChrome.hasNavigation

            MainNavigation {
                id: mainNavigation
                width: parent.width
            }
        }

        Flickable {
            id: scroller
            objectName: "scroller"
            anchors.top: navigationBar.bottom
            anchors.bottom: banner.visible ? banner.top : parent.bottom
            width: parent.width
            clip: true
            interactive: ScreenChrome.isScrolling
            // Always vertical: the automatic direction takes none when the page is not taller
            // than the window, and pull-to-refresh could then not be dragged.
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.DragOverBounds
            contentWidth: width
            contentHeight: Math.max(height, viewHost.currentItem ? viewHost.currentItem.implicitHeight : 0)

            onContentYChanged: Main.scrollPositionChanged(contentY)
            onDraggingChanged: dragging ? Main.touchDown() : Main.touchReleased()

            ViewHost {
                id: viewHost
                width: scroller.width
                height: scroller.contentHeight
            }
        }

        Image {
            id: banner
            objectName: "banner"
            anchors.bottom: parent.bottom
            width: parent.width
            height: visible ? width * implicitHeight / Math.max(1, implicitWidth) : 0
            visible: ScreenChrome.hasBanner && status === Image.Ready
            fillMode: Image.PreserveAspectFit
            source: BannerProvider.banner
            cache: false
        }

        Image {
            id: splash
            objectName: "splash"
            anchors.fill: parent
            source: "qrc:/Zanfolino/assets/images/launch.jpg"
            fillMode: Image.PreserveAspectCrop
            z: 10

            // What the start is waiting for, once it takes longer than a moment.
            Text {
                objectName: "splashStatus"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 120
                width: parent.width - 80
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                visible: text !== ""
                text: StartupRetry.status
                color: Theme.textLight
                style: Text.Outline
                styleColor: Theme.dim
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontNormal
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        DialogHost {
            z: 20
        }
    }

    Connections {
        target: Main
        function onScrollToTop() { scroller.contentY = 0 }
        function onFullScreenRequested() {
            if (Qt.platform.os === "android" || Qt.platform.os === "ios")
                window.visibility = Window.FullScreen
        }
    }

    Component.onCompleted: {
        Main.initialize(stage.width, stage.height, splash)
        // Qt 6.4's qmllint cannot tell that Qt.callLater is a method.
        // qmllint disable type
        Qt.callLater(Main.onStage)
        // qmllint enable type
    }
}
