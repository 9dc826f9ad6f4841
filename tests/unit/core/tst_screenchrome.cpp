#include "TestPlatform.h"
#include "core/ScreenChrome.h"
#include "core/ViewHandler.h"

#include <QSignalSpy>
#include <QtTest>

using namespace zanfolino;
using namespace zanfolino::test;

namespace {

// A screen whose chrome the test sets, as a screen does when its state changes.
class ChromeView : public View {
public:
    void declare(const Chrome& chrome) { setChrome(chrome); }
};

struct ChromeFixture {
    TestPlatform platform;
    ViewNavigator& navigator = *ViewHandler::instance().navigator();
    ScreenChrome& chrome = ScreenChrome::instance();

    ChromeFixture() {
        navigator.registerView("Plain", [] { return new ChromeView(); });
        navigator.registerView("Question", [] {
            auto* view = new ChromeView();
            view->declare(Chrome{}.withoutBar().withoutBack().withoutScrolling());
            return view;
        });
        navigator.registerView("Highscore", [] {
            auto* view = new ChromeView();
            view->declare(Chrome{}.withInfo());
            return view;
        });
        navigator.registerView("Start", [] {
            auto* view = new ChromeView();
            view->declare(Chrome{}.withoutBack().withBanner(BannerPosition::MAINMENU));
            return view;
        });
    }
    ChromeView& active() { return *static_cast<ChromeView*>(navigator.activeView()); }
};

}  // namespace

class ScreenChromeTest : public QObject {
    Q_OBJECT
private slots:
    // Before any screen the bar is off; then the window shows what the screen on top declares,
    // and a screen that returns to the top brings its chrome back.
    void theWindowShowsTheChromeOfTheScreenOnTop() {
        ChromeFixture f;
        QVERIFY(!f.chrome.hasNavigation());
        f.navigator.pushView("Plain");
        QCOMPARE(f.chrome.chrome(), Chrome{});
        QVERIFY(f.chrome.hasNavigation() && f.chrome.hasBack() && f.chrome.isScrolling());
        QVERIFY(!f.chrome.hasSettings() && !f.chrome.hasSurrender() && !f.chrome.hasInfo());

        QSignalSpy navigation(&f.chrome, &ScreenChrome::hasNavigationChanged);
        QSignalSpy back(&f.chrome, &ScreenChrome::hasBackChanged);
        QSignalSpy info(&f.chrome, &ScreenChrome::hasInfoChanged);
        QSignalSpy settings(&f.chrome, &ScreenChrome::hasSettingsChanged);
        f.navigator.pushView("Highscore");
        QVERIFY(f.chrome.hasInfo());
        QCOMPARE(info.count(), 1);
        QCOMPARE(navigation.count(), 0);  // only what changed is announced
        QCOMPARE(back.count(), 0);

        f.navigator.replaceView("Question");
        QVERIFY(!f.chrome.hasNavigation() && !f.chrome.hasBack() && !f.chrome.isScrolling());
        QVERIFY(!f.chrome.hasInfo());  // not carried over from the screen before
        QCOMPARE(info.count(), 2);
        QCOMPARE(navigation.count(), 1);

        f.navigator.popView();
        QCOMPARE(f.chrome.chrome(), Chrome{});
        QCOMPARE(navigation.count(), 2);
        QCOMPARE(back.count(), 2);
        QCOMPARE(settings.count(), 0);
    }

    // A screen that changes its chrome while on top is followed; a dropped one is not.
    void aScreenChangesItsChromeWhileOnTop() {
        ChromeFixture f;
        f.navigator.pushView("Plain");
        ChromeView* first = &f.active();
        QSignalSpy surrender(&f.chrome, &ScreenChrome::hasSurrenderChanged);
        first->declare(Chrome{}.withSurrender());
        QVERIFY(f.chrome.hasSurrender());
        first->declare(Chrome{}.withSurrender());
        QCOMPARE(surrender.count(), 1);

        f.navigator.pushView("Highscore");
        QVERIFY(!f.chrome.hasSurrender());
        first->declare(Chrome{}.withoutBar());  // covered: its page may still slide out
        QVERIFY(f.chrome.hasNavigation());
        QVERIFY(f.chrome.hasInfo());
    }

    // The banner shows while the screen on top has a banner position and the picture for it is
    // there; a new position waits for its picture.
    void theBannerNeedsItsPositionAndItsPicture() {
        ChromeFixture f;
        QStringList positions;
        QObject::connect(&f.chrome, &ScreenChrome::bannerPositionChanged,
                         [&] { positions.append(f.chrome.bannerPosition()); });
        QSignalSpy banner(&f.chrome, &ScreenChrome::hasBannerChanged);
        f.navigator.pushView("Start");
        QCOMPARE(positions, QStringList{BannerPosition::MAINMENU});
        QVERIFY(!f.chrome.hasBanner());  // no picture yet
        f.chrome.setBannerAvailable(true);
        QVERIFY(f.chrome.hasBanner());
        f.chrome.setBannerAvailable(true);
        QCOMPARE(banner.count(), 1);

        f.navigator.pushView("Plain");
        QVERIFY(!f.chrome.hasBanner());
        QCOMPARE(positions, (QStringList{BannerPosition::MAINMENU, QString()}));
        f.chrome.setBannerAvailable(true);  // a picture, but no position to show it at
        QVERIFY(!f.chrome.hasBanner());

        f.navigator.popView();
        QVERIFY(!f.chrome.hasBanner());  // the start screen's picture is asked for again
        QCOMPARE(banner.count(), 2);
        f.active().declare(Chrome{}.withoutBack().withBanner(BannerPosition::GAMEFINISH));
        QVERIFY(!f.chrome.hasBanner());
    }
};

QTEST_GUILESS_MAIN(ScreenChromeTest)
#include "tst_screenchrome.moc"
