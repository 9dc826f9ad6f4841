import QtQuick
import Zanfolino.Core
import Zanfolino.Media

// The sponsor splash: the logo slots in two columns, centred on the screen.
ZanfolinoViewSkin {
    id: page
    required property SponsorsView view
    implicitHeight: Configuration.height

    Grid {
        id: sponsorsGroup
        anchors.centerIn: parent
        columns: 2
        spacing: 10
        Repeater {
            model: page.view.sponsorsGroup
            SponsorLogoItem {
                required property SponsorLogo modelData
                logo: modelData
            }
        }
    }
}
