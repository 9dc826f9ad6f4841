import QtQuick
import Zanfolino.Core
import Zanfolino.Core as Core
import Zanfolino

// The sponsor splash: the logo slots in two columns, centred on the screen.
ZanfolinoViewSkin {
    id: page
    required property Core.SponsorsView view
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
