#pragma once

#include "core/Chrome.h"
#include "platform/QmlInstance.h"
#include "platform/SingleInstance.h"

#include <QObject>
#include <QPointer>

namespace zanfolino {

class View;

// The chrome of the screen on top, for the main window: it follows the navigator's active
// screen and the chrome that screen declares. The banner shows when the screen has a banner
// position and the banner picture for it is there (setBannerAvailable).
class ScreenChrome : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool hasNavigation READ hasNavigation NOTIFY hasNavigationChanged)
    Q_PROPERTY(bool hasBack READ hasBack NOTIFY hasBackChanged)
    Q_PROPERTY(bool hasSettings READ hasSettings NOTIFY hasSettingsChanged)
    Q_PROPERTY(bool hasSurrender READ hasSurrender NOTIFY hasSurrenderChanged)
    Q_PROPERTY(bool hasInfo READ hasInfo NOTIFY hasInfoChanged)
    Q_PROPERTY(bool hasBanner READ hasBanner NOTIFY hasBannerChanged)
    Q_PROPERTY(bool isScrolling READ isScrolling NOTIFY isScrollingChanged)

public:
    // QML shares the app's one instance.
    static ScreenChrome* create(QQmlEngine*, QJSEngine*) { return qmlInstance(instance()); }
    static ScreenChrome& instance();

    Chrome chrome() const { return _chrome; }
    bool hasNavigation() const { return _chrome.navigation; }
    bool hasBack() const { return _chrome.back; }
    bool hasSettings() const { return _chrome.settings; }
    bool hasSurrender() const { return _chrome.surrender; }
    bool hasInfo() const { return _chrome.info; }
    // What was last announced: a read while a new position waits for its picture gets no
    // value that is not announced.
    bool hasBanner() const { return _bannerShown; }
    bool isScrolling() const { return _chrome.scrolling; }
    // The banner position of the screen on top; empty when it shows none.
    QString bannerPosition() const { return _chrome.banner; }

    // The banner picture for the current position is there (BannerProvider).
    void setBannerAvailable(bool available);

signals:
    void hasNavigationChanged();
    void hasBackChanged();
    void hasSettingsChanged();
    void hasSurrenderChanged();
    void hasInfoChanged();
    void hasBannerChanged();
    void isScrollingChanged();
    void bannerPositionChanged();

private:
    // Made once, by instance(): QML's singleton is that instance, never one of its own.
    friend class SingleInstance<ScreenChrome>;
    ScreenChrome();
    void follow();
    void apply(const Chrome& chrome, bool bannerAvailable);

    // Before any screen: the bar with its back and settings buttons, as the splash shows.
    Chrome _chrome = Chrome{}.withoutBar().withSettings();
    bool _bannerAvailable = false;
    bool _bannerShown = false;  // announced: a position and its picture
    QPointer<View> _view;
    QMetaObject::Connection _following;
};

}  // namespace zanfolino
