#include "core/ScreenChrome.h"

#include "core/ViewHandler.h"
#include "platform/SingleInstance.h"

namespace zanfolino {

ScreenChrome& ScreenChrome::instance() {
    return SingleInstance<ScreenChrome>::get();
}

ScreenChrome::ScreenChrome() {
    connect(ViewHandler::instance().navigator(), &ViewNavigator::activeViewChanged, this,
            &ScreenChrome::follow);
    follow();
}

void ScreenChrome::follow() {
    View* view = ViewHandler::instance().navigator()->activeView();
    if (view != _view) {
        disconnect(_following);
        _view = view;
        if (view != nullptr) {
            _following = connect(view, &View::chromeChanged, this, &ScreenChrome::follow);
        }
    }
    if (view != nullptr) {
        apply(view->chrome(), _bannerAvailable);
    }
}

void ScreenChrome::setBannerAvailable(bool available) {
    apply(_chrome, available);
}

void ScreenChrome::apply(const Chrome& chrome, bool bannerAvailable) {
    const Chrome old = _chrome;
    _chrome = chrome;
    // A new position waits for its picture: whoever has it says so on the position's change.
    _bannerAvailable = old.banner == chrome.banner && bannerAvailable;
    if (old.navigation != chrome.navigation) {
        emit hasNavigationChanged();
    }
    if (old.back != chrome.back) {
        emit hasBackChanged();
    }
    if (old.settings != chrome.settings) {
        emit hasSettingsChanged();
    }
    if (old.surrender != chrome.surrender) {
        emit hasSurrenderChanged();
    }
    if (old.info != chrome.info) {
        emit hasInfoChanged();
    }
    if (old.scrolling != chrome.scrolling) {
        emit isScrollingChanged();
    }
    if (old.banner != chrome.banner) {
        emit bannerPositionChanged();
    }
    // Compared with what was last announced: the position's change may have announced it.
    const bool shown = !_chrome.banner.isEmpty() && _bannerAvailable;
    if (_bannerShown != shown) {
        _bannerShown = shown;
        emit hasBannerChanged();
    }
}

}  // namespace zanfolino
