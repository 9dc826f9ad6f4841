import QtQuick
import Zanfolino.Core
import Zanfolino.Duel

// The question screen: the round's category, the marks of its questions, the question, the
// clock and the four answers; after an answer the answer area with the result, the correct
// answer and the explanation, which a tap moves on. It fills the stage (no navigation bar, no
// banner, no scrolling).
ZanfolinoViewSkin {
    id: page
    required property QuestionView view
    readonly property Question question: page.view.question
    readonly property Category category: page.view.category
    state: page.view.state

    // The category: its photo, its name and its sponsor's logo.
    Rectangle {
        id: header
        objectName: "header"
        anchors.top: parent.top
        width: parent.width
        height: 190
        color: Theme.red

        Rectangle {
            id: photoFrame
            anchors.left: parent.left
            anchors.leftMargin: 24
            anchors.verticalCenter: parent.verticalCenter
            width: 212
            height: 160
            radius: 10
            color: Theme.textLight

            Image {
                id: catImage
                objectName: "catImage"
                anchors.fill: parent
                anchors.margins: 5
                source: page.category ? page.category.imageUrl : ""
                fillMode: Image.PreserveAspectCrop
                sourceSize.width: 320
                sourceSize.height: 240
            }
        }
        Column {
            anchors.left: photoFrame.right
            anchors.leftMargin: 22
            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6

            Text {
                width: parent.width
                text: page.view.learnMode ? "Lernmodus" : "Kategorie"
                color: Theme.textLight
                opacity: 0.85
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSmall
            }
            Text {
                id: catName
                objectName: "catName"
                width: parent.width
                height: 72
                text: page.category ? page.category.name : ""
                color: Theme.textLight
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                fontSizeMode: Text.Fit
                minimumPixelSize: 24
                verticalAlignment: Text.AlignVCenter
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontLarge + 4
                font.bold: true
            }
            Rectangle {
                objectName: "sponsor"
                width: 160
                height: 64
                radius: 8
                color: Theme.textLight
                visible: page.category !== null && page.category.sponsor !== null
                Image {
                    anchors.fill: parent
                    anchors.margins: 4
                    source: page.category && page.category.sponsor ? page.category.sponsor.imageUrl : ""
                    fillMode: Image.PreserveAspectFit
                    sourceSize.width: 300
                    sourceSize.height: 150
                }
            }
        }
    }

    // Which question this is, and the marks of the questions answered.
    Item {
        id: progressRow
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: Theme.margin
        anchors.topMargin: 20
        height: 32

        Text {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            text: page.view.questionNumber > 0
                  ? "Frage " + page.view.questionNumber + " von " + page.view.questionCount : ""
            color: Theme.textMuted
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSmall
            font.bold: true
        }
        Row {
            id: points
            objectName: "points"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
            Repeater {
                model: page.view.points
                PointIndicator {
                    required property PointIndicatorModel modelData
                    width: 100
                    model: modelData
                }
            }
        }
    }

    // The question, the clock and, once answered, the answer area share the room above the
    // answers.
    Item {
        id: middle
        anchors.top: progressRow.bottom
        anchors.topMargin: 18
        anchors.bottom: answers.top
        anchors.bottomMargin: 22
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: Theme.margin
        anchors.rightMargin: Theme.margin

        Rectangle {
            id: questionCard
            objectName: "questionCard"
            anchors.top: parent.top
            width: parent.width
            height: parent.height - timer.height - 22
            radius: Theme.radius
            color: Theme.textLight
            border.color: "#E2DCD2"
            border.width: 2

            Text {
                id: questionText
                objectName: "question"
                anchors.fill: parent
                anchors.margins: 22
                text: page.question ? page.question.text : ""
                color: Theme.text
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                fontSizeMode: Text.Fit
                minimumPixelSize: 20
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontLarge
                font.bold: true
            }
        }

        TimerBar {
            id: timer
            objectName: "timer"
            anchors.bottom: parent.bottom
            width: parent.width
            timer: page.view.timer
        }

        // The result, the correct answer and the explanation; a tap moves on.
        Rectangle {
            id: answerGroup
            objectName: "answerGroup"
            anchors.bottom: parent.bottom
            width: parent.width
            height: parent.height * 0.64
            radius: Theme.radius
            color: Theme.textLight
            border.color: result.color
            border.width: 4
            visible: false

            Column {
                anchors.fill: parent
                anchors.margins: 22
                spacing: 8

                Text {
                    id: result
                    objectName: "result"
                    width: parent.width
                    text: "Richtig!"
                    color: Theme.right
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontLarge
                    font.bold: true
                }
                Text {
                    id: answerText
                    objectName: "answerText"
                    width: parent.width
                    text: page.question ? "Richtige Antwort: " + page.question.answerText : ""
                    color: Theme.text
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontNormal
                    font.bold: true
                }
                Text {
                    id: explain
                    objectName: "explain"
                    width: parent.width
                    height: parent.height - result.height - answerText.height - next.height
                            - 3 * parent.spacing
                    text: page.question ? page.question.explain : ""
                    color: Theme.textMuted
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    fontSizeMode: Text.Fit
                    minimumPixelSize: 17
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontSmall + 2
                }
                Text {
                    id: next
                    objectName: "next"
                    width: parent.width
                    horizontalAlignment: Text.AlignRight
                    text: page.view.lastQuestion ? "Runde abschließen  ›"
                                                              : "Weiter zur nächsten Frage  ›"
                    color: Theme.red
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontSmall
                    font.bold: true
                }
            }

            MouseArea {
                anchors.fill: parent
                onClicked: page.view.answerAreaTapped()
            }
        }
    }

    // The four answers in the order shown.
    Column {
        id: answers
        objectName: "answers"
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Theme.margin
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width - 2 * Theme.margin
        spacing: 12

        Repeater {
            model: page.view.answers
            AnswerButton {
                required property AnswerButtonModel modelData
                required property int index
                objectName: "answer" + index  // in the order shown
                model: modelData
                // Qt 6.4's qmllint does not follow ids into a delegate.
                // qmllint disable unqualified
                width: answers.width
                interactive: page.state === "question"
                onClicked: page.view.answerTapped(modelData)
                // qmllint enable unqualified
            }
        }
    }

    states: [
        State { name: "question" },
        State {
            name: "answer"
            PropertyChanges { target: timer; visible: false }
            PropertyChanges { target: answerGroup; visible: true }
            PropertyChanges { target: questionCard; height: middle.height - answerGroup.height - 16 }
            PropertyChanges { target: questionText; anchors.margins: 14 }
        }
    ]

    // The result's headline and colour.
    Item {
        state: page.view.result
        states: [
            State {
                name: "wrong"
                PropertyChanges { target: result; text: "Leider falsch."; color: Theme.wrong }
            },
            State {
                name: "timeout"
                PropertyChanges { target: result; text: "Die Zeit ist abgelaufen."; color: Theme.wrong }
            }
        ]
    }
}
