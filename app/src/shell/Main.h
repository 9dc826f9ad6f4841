#pragma once

#include "platform/QmlInstance.h"
#include "platform/SingleInstance.h"

#include <QObject>
#include <QUrl>
#include <functional>

namespace zanfolino {

class View;

// The application object: starts the subsystems in order and handles what concerns the whole
// app — the back key, re-invocation and pull-to-refresh.
class Main : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool manualRefresh READ manualRefresh NOTIFY manualRefreshChanged)

public:
    // QML shares the app's one instance.
    static Main* create(QQmlEngine*, QJSEngine*) { return qmlInstance(instance()); }
    static constexpr qreal PULL_REFRESH_ARM = -75;
    static constexpr qreal PULL_REFRESH_DISARM = -5;

    static Main& instance();

    // Start-up, in this order: before the UI is built, when it has been built, when on stage.
    void preinitialize();
    Q_INVOKABLE void initialize(qreal width, qreal height, QObject* splash);
    Q_INVOKABLE void onStage();

    // The hardware back key (Escape on desktops).
    Q_INVOKABLE void backKey();
    // The platform started the app or brought it back.
    void invoked();
    // Reloads what the active screen shows from the service (View::reload).
    void reloadScreenData();
    // Pull-to-refresh: the scroller's vertical position, and touches on it. While the content
    // is pulled down far enough (manualRefresh), letting go on the start screen reloads the
    // duel lists.
    bool manualRefresh() const { return _manualRefresh; }
    Q_INVOKABLE void scrollPositionChanged(qreal y);
    Q_INVOKABLE void touchDown();
    Q_INVOKABLE void touchReleased();

    void exitApplication(bool exit);
    // The QML page of that page name (View::pageName): qml/views/<page>.qml. A screen without
    // one is a fault: in debug builds it stops the app, in release builds the screen shows a
    // blank page.
    Q_INVOKABLE QUrl pageFor(const QString& pageName) const;
    // How the app leaves (QCoreApplication::exit by default; tests record it).
    void setExitHandler(std::function<void(int)> handler) { _exit = std::move(handler); }

signals:
    // The content scrolls back to the top (screen change).
    void scrollToTop();
    void manualRefreshChanged();
    // Interactive full screen (system bars hidden): the window does it on phones.
    void fullScreenRequested();

private:
    // Made once, by instance(): QML's singleton is that instance, never one of its own.
    friend class SingleInstance<Main>;
    Main();
    void setManualRefresh(bool value);

    bool _releaseListener = false;
    bool _manualRefresh = false;
    std::function<void(int)> _exit;
};

}  // namespace zanfolino
