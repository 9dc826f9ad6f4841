import QtQuick
import QtQuick.Controls.Basic
import Zanfolino.Core
import Zanfolino.Shell

// Shows the page of the navigator's live screen and plays the transition to it. Tells the
// navigator which page shows which screen (a dropped screen stays while its page does) and
// when no transition is running.
StackView {
    id: host
    readonly property ViewNavigator navigator: ViewHandler.navigator
    property int direction: 1
    property int duration: 0

    function showActive() {
        const view = navigator.activeView
        if (!view)
            return
        direction = navigator.lastAction === "pop" || navigator.lastTransition === "pop" ? -1 : 1
        duration = ZanfolinoTransitionFactory.durationFor(navigator.lastTransition)
        const page = Main.pageFor(view.pageName)
        const operation = duration === 0 ? StackView.Immediate : StackView.ReplaceTransition
        const shown = host.depth === 0
            ? host.push(page, { view: view }, StackView.Immediate)
            : host.replace(null, page, { view: view }, operation)
        navigator.pageShows(shown, view)
        if (!host.busy)
            navigator.transitionEnded()
    }

    onBusyChanged: {
        if (!busy)
            navigator.transitionEnded()
    }

    Connections {
        target: host.navigator
        function onActiveViewChanged() { host.showActive() }
    }
    Component.onCompleted: showActive()

    replaceEnter: Transition {
        XAnimator { from: host.direction * host.width; to: 0; duration: host.duration; easing.type: Easing.OutCubic }
    }
    replaceExit: Transition {
        XAnimator { from: 0; to: -host.direction * host.width; duration: host.duration; easing.type: Easing.OutCubic }
    }
}
