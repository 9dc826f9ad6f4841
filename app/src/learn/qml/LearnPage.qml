import QtQuick
import Zanfolino.Core
import Zanfolino.Learn

// The learn screen in its three states: "welcome" (the introduction and the start button),
// "active" (continue, end and the statistics) and "results" (the result texts and the
// statistics).
ZanfolinoViewSkin {
    id: page
    required property LearnView view
    implicitHeight: column.implicitHeight + 3 * Theme.margin
    state: page.view.state
    states: [
        State { name: "welcome" },
        State { name: "active" },
        State { name: "results" }
    ]

    Column {
        id: column
        anchors.top: parent.top
        anchors.topMargin: Theme.margin * 1.5
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width - 4 * Theme.margin
        spacing: Theme.margin

        PageHeader {
            width: parent.width
            title: page.state === "results" ? page.view.resultTitle : "Lernmodus"
            subtitle: page.state === "active"
                      ? "Dein Lernspiel läuft. Mach weiter, wann immer du willst." : ""
        }
        Text {
            objectName: "resultText"
            width: parent.width
            visible: page.state === "results"
            text: page.view.resultText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontNormal
        }
        Text {
            objectName: "intro"
            width: parent.width
            visible: page.state === "welcome"
            text: "Spiel allein gegen die Uhr, ganz ohne Gegner: drei Fragen aus einer "
                  + "zufälligen Kategorie pro Runde. Nach jeder Runde siehst du, in welchen "
                  + "Kategorien du schon gut bist und wo du noch üben kannst."
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontNormal
        }
        RedButton {
            objectName: "start"
            width: parent.width
            visible: page.state === "welcome"
            text: "Lernspiel starten"
            onClicked: page.view.start()
        }
        RedButton {
            objectName: "continueLearn"
            width: parent.width
            visible: page.state === "active"
            text: "Nächste Runde"
            onClicked: page.view.continueLearn()
        }
        WhiteButton {
            objectName: "endLearn"
            width: parent.width
            visible: page.state === "active"
            text: "Lernspiel beenden"
            onClicked: page.view.endLearn()
        }
        Text {
            width: parent.width
            visible: page.state !== "welcome"
            text: "Deine Statistik"
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontNormal
            font.bold: true
        }
        EmptyListText {
            objectName: "emptyText"
            width: parent.width
            visible: page.state !== "welcome" && text.length > 0
            text: page.view.emptyText
        }
        Column {
            objectName: "stats"
            width: parent.width
            visible: page.state !== "welcome"
            spacing: 12
            Repeater {
                model: page.view.stats
                // Name, figures and rating come from the row's roles.
                LearnStatsItemRenderer {
                    width: parent ? parent.width : 0  // none while the row goes
                }
            }
        }
    }
}
