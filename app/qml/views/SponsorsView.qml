import QtQuick
import Zanfolino.Core
import Zanfolino

// The sponsor splash: the logo slots in two columns, centred on the screen.
ZanfolinoViewSkin {
    id: page
    property var view
    implicitHeight: Configuration.height

    Grid {
        id: sponsorsGroup
        anchors.centerIn: parent
        columns: 2
        spacing: 10
        Repeater {
            model: page.view ? page.view.sponsorsGroup : []
            SponsorLogoItem {
                required property var modelData
                logo: modelData
            }
        }
    }
}
