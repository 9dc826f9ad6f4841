#pragma once

#include <QObject>
#include <QUrl>
#include <functional>

namespace zanfolino {

class View;

// The application object: starts the subsystems in order and handles what concerns the whole
// app — the back key, re-invocation, pull-to-refresh and the per-screen reset of the UI flags.
class Main : public QObject {
    Q_OBJECT

public:
    static constexpr qreal PULL_REFRESH_ARM = -75;
    static constexpr qreal PULL_REFRESH_DISARM = -5;

    static Main& instance();
    Main();

    // Start-up, in this order: before the UI is built, when it has been built, when on stage.
    void preinitialize();
    Q_INVOKABLE void initialize(qreal width, qreal height, QObject* splash);
    Q_INVOKABLE void onStage();

    // The hardware back key (Escape on desktops).
    Q_INVOKABLE void backKey();
    // The platform started the app or brought it back.
    void invoked();
    // Reloads what the active screen shows from the service: the duel lists on the start
    // screen, the active duel on its summary; nothing elsewhere.
    void reloadScreenData();
    // Pull-to-refresh: the scroller's vertical position, and touches on it.
    Q_INVOKABLE void scrollPositionChanged(qreal y);
    Q_INVOKABLE void touchDown();
    Q_INVOKABLE void touchReleased();

    void exitApplication(bool exit);
    // The QML page of a screen: qml/views/<name>.qml. A screen without one is a fault: in debug
    // builds it stops the app, in release builds the screen shows a blank page.
    Q_INVOKABLE QUrl pageFor(const QString& viewName) const;
    // How the app leaves (QCoreApplication::exit by default; tests record it).
    void setExitHandler(std::function<void(int)> handler) { _exit = std::move(handler); }

signals:
    // The content scrolls back to the top (screen change).
    void scrollToTop();
    // Interactive full screen (system bars hidden): the window does it on phones.
    void fullScreenRequested();

private:
    void onViewAdded(View* view);

    bool _releaseListener = false;
    std::function<void(int)> _exit;
};

}  // namespace zanfolino
