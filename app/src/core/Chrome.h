#pragma once

#include <QString>
#include <utility>

namespace zanfolino {

// The banner positions of the service's banner list.
namespace BannerPosition {
inline const QString MAINMENU = QStringLiteral("mainmenu");
inline const QString GAMEFINISH = QStringLiteral("gamefinish");
}  // namespace BannerPosition

// What the main window shows around a screen: the navigation bar and its buttons, the banner
// and whether the content scrolls. A screen declares it as one value (View::setChrome); the
// window follows the screen on top (ScreenChrome). Chrome{} is a screen with the bar, its back
// button and scrolling content; the with… members make the others:
// Chrome{}.withoutBack().withInfo().
struct Chrome {
    bool navigation = true;  // the navigation bar across the top
    bool back = true;
    bool settings = false;
    bool surrender = false;
    bool info = false;
    // The banner position the screen shows ("mainmenu", "gamefinish"); empty for no banner.
    QString banner;
    bool scrolling = true;

    Chrome withoutBar() const { return with(&Chrome::navigation, false); }
    Chrome withoutBack() const { return with(&Chrome::back, false); }
    Chrome withSettings(bool shown = true) const { return with(&Chrome::settings, shown); }
    Chrome withSurrender() const { return with(&Chrome::surrender, true); }
    Chrome withInfo() const { return with(&Chrome::info, true); }
    Chrome withBanner(const QString& position) const { return with(&Chrome::banner, position); }
    Chrome withoutScrolling() const { return with(&Chrome::scrolling, false); }

    friend bool operator==(const Chrome&, const Chrome&) = default;

private:
    template <typename T>
    Chrome with(T Chrome::*member, T value) const {
        Chrome changed = *this;
        changed.*member = std::move(value);
        return changed;
    }
};

}  // namespace zanfolino
