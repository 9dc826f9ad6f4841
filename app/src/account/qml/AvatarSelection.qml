import QtQuick
import Zanfolino.Account

// The avatar picker: draws an AvatarSelectionModel of its screen with AvatarSelectionSkin and
// hands it the player's taps.
AvatarSelectionSkin {
    id: root
    property AvatarSelectionModel model
    state: "normal"
    dataProvider: model ? model.dataProvider : []
    selectedIndex: model ? model.selectedIndex : -1
    onItemClicked: (index) => root.model.choose(index)
}
