#include "MediaFixture.h"
#include "core/Configuration.h"
#include "core/ScreenChrome.h"
#include "core/ViewHandler.h"
#include "media/CorporateProvider.h"
#include "media/SponsorLogo.h"
#include "media/SponsorProvider.h"
#include "media/SponsorsView.h"
#include "shell/AppStartup.h"
#include "shell/StartView.h"

#include <QtTest>

using namespace zanfolino;
using namespace zanfolino::test;

namespace {

QStringList numbered(const QString& prefix, int count) {
    QStringList list;
    for (int i = 1; i <= count; ++i) {
        list.append(prefix + QString::number(i));
    }
    return list;
}

// The splash over `logos` sponsor logos and `corporate` corporate logos, n slots per page.
struct Splash : MediaFixture {
    QObject overlay;
    Splash(int logos, int corporate, int n) {
        AppStartup::instance();  // takes the app from the finished splash to the start screen
        ViewHandler::instance().navigator()->registerView<SponsorsView>();
        ViewHandler::instance().navigator()->registerView<StartView>();
        ViewHandler::instance().navigator()->pushView("SplashView");
        Configuration::instance().registerWaiter();  // the splash comes when the test says
        QStringList paths;
        for (int i = 1; i <= logos; ++i) {
            put("sponsors", QString::number(i) + ".png", picture(Qt::red));
            paths.append("s/" + QString::number(i) + ".png");
        }
        SponsorProvider::instance().init();
        SponsorProvider::instance().checkImages(entries(paths));
        paths.clear();
        for (int i = 1; i <= corporate; ++i) {
            put("corporate", QString::number(i) + ".png", picture(Qt::blue));
            paths.append("c/" + QString::number(i) + ".png");
        }
        CorporateProvider::instance().init();
        CorporateProvider::instance().checkImages(entries(paths));
        settleDecoding();
        auto& configuration = Configuration::instance();
        configuration.setSponsorsPerSite(n);
        configuration.setWidth(640);
        configuration.setHeight(1136);
        configuration.setSplash(&overlay);
    }
    void start() {
        ViewHandler::instance().navigator()->replaceView("SponsorsView");
        scheduler().runDue();
    }
    QString active() const { return ViewHandler::instance().navigator()->activeViewName(); }
    SponsorsView* view() const {
        return qobject_cast<SponsorsView*>(ViewHandler::instance().navigator()->activeView());
    }
    QStringList sources() const {
        QStringList list;
        for (QObject* slot : view()->sponsorsGroup()) {
            list.append(qobject_cast<SponsorLogo*>(slot)->source().toString());
        }
        return list;
    }
};

}  // namespace

class SponsorsViewTest : public QObject {
    Q_OBJECT
private slots:
    // Up to K = round(L / P) logos per page, P = ceil(L / n), topped up from the first
    // corporate logo on every page; empty slots once those run out.
    void pages_data() {
        QTest::addColumn<int>("logos");
        QTest::addColumn<int>("corporate");
        QTest::addColumn<int>("n");
        QTest::addColumn<QList<QStringList>>("pages");
        QTest::newRow("10 logos, n = 4: one logo left out")
            << 10 << 2 << 4
            << QList<QStringList>{
                   {"s1", "s2", "s3", "c1"}, {"s4", "s5", "s6", "c1"}, {"s7", "s8", "s9", "c1"}};
        QTest::newRow("7 logos, n = 6: 4+2 and 3+3")
            << 7 << 3 << 6
            << QList<QStringList>{{"s1", "s2", "s3", "s4", "c1", "c2"},
                                  {"s5", "s6", "s7", "c1", "c2", "c3"}};
        QTest::newRow("too few corporate logos")
            << 2 << 1 << 4 << QList<QStringList>{{"s1", "s2", "c1", ""}};
        QTest::newRow("no corporate logos")
            << 3 << 0 << 2 << QList<QStringList>{{"s1", "s2"}, {"s3", ""}};
        QTest::newRow("no logos") << 0 << 3 << 4 << QList<QStringList>{};
        QTest::newRow("no slots") << 5 << 3 << 0 << QList<QStringList>{};
    }
    void pages() {
        QFETCH(int, logos);
        QFETCH(int, corporate);
        QFETCH(int, n);
        QFETCH(QList<QStringList>, pages);
        QCOMPARE(SponsorsView::makePages(numbered("s", logos), numbered("c", corporate), n), pages);
    }

    // Above 0.7 to the end, below 0.3 to the front, else into the middle (halves up).
    void randomSlotOrder_data() {
        QTest::addColumn<QList<double>>("draws");
        QTest::addColumn<QList<int>>("order");
        QTest::newRow("all to the end") << QList<double>{0.9, 0.8, 0.71} << QList<int>{0, 1, 2};
        QTest::newRow("all to the front") << QList<double>{0.1, 0.2, 0.29} << QList<int>{2, 1, 0};
        QTest::newRow("middle after a single one") << QList<double>{0.5, 0.5} << QList<int>{0, 1};
        QTest::newRow("middle of three rounds up")
            << QList<double>{0.9, 0.9, 0.9, 0.5} << QList<int>{0, 1, 3, 2};
        QTest::newRow("bounds count as middle")
            << QList<double>{0.9, 0.9, 0.7, 0.3} << QList<int>{0, 2, 3, 1};
    }
    void randomSlotOrder() {
        QFETCH(QList<double>, draws);
        QFETCH(QList<int>, order);
        SequenceRandom random(draws);
        QCOMPARE(SponsorsView::randomSlotOrder(static_cast<int>(draws.size()), random), order);
    }

    void scale() {
        QCOMPARE(SponsorsView::scaleFor(640, 1136), (640.0 - 30) / 2 / 600);  // portrait
        QCOMPARE(SponsorsView::scaleFor(1230, 860), (860.0 - 50) / 3 / 270);  // landscape
        QCOMPARE(SponsorsView::scaleFor(0, 0), 0.0);
    }

    void theSplashSetsItsFlagsAndRemovesTheOverlay() {
        Splash f(1, 0, 1);
        auto& c = Configuration::instance();
        f.start();
        auto& chrome = ScreenChrome::instance();
        QVERIFY(chrome.hasNavigation());
        QVERIFY(!chrome.hasBack());
        QVERIFY(!chrome.hasSettings());
        QCOMPARE(c.splash(), nullptr);
        QCOMPARE(f.view()->sponsorsGroup().size(), 1);
        QCOMPARE(qobject_cast<SponsorLogo*>(f.view()->sponsorsGroup()[0])->logoScale(),
                 SponsorsView::scaleFor(640, 1136));
    }

    // One page lasts 500 × n + 600 ms: slots fill 125 ms apart, hiding starts at
    // 250 × n + 550 ms, the next page 250 × n + 50 ms later; then the start screen.
    void thePagesFollowTheirTimetable() {
        Splash f(4, 1, 3);  // pages of 2 logos + 1 corporate logo
        f.start();
        QCOMPARE(f.active(), QStringLiteral("SponsorsView"));
        QCOMPARE(f.view()->pages().size(), 1);  // the first is showing
        const QStringList empty{"", "", ""};
        QCOMPARE(f.sources()[1], QString());
        f.scheduler().advance(124);
        QCOMPARE(f.sources()[1], QString());
        f.scheduler().advance(1);
        QVERIFY(f.sources()[1].startsWith("image://zanfolino/sponsors/"));
        f.scheduler().advance(125);
        QCOMPARE(f.sources()[2], QStringLiteral("image://zanfolino/corporate/1?at=0"));
        const QStringList firstPage = f.sources();

        f.scheduler().advance(1300 - 250 - 1);  // hiding starts at 1300
        QCOMPARE(f.sources(), firstPage);
        f.scheduler().advance(1);
        f.scheduler().advance(2 * 125 + 300);  // the last hide is over
        QCOMPARE(f.sources(), empty);

        f.scheduler().advance(2100 - 1850 - 1);  // the next page begins at 2100
        QCOMPARE(f.sources(), empty);
        f.scheduler().advance(1);
        QVERIFY(!f.sources()[0].isEmpty());
        QVERIFY(!firstPage.contains(f.sources()[0]));

        f.scheduler().advance(2 * 2100 - 2100 - 1);
        QCOMPARE(f.active(), QStringLiteral("SponsorsView"));
        f.scheduler().advance(1);
        QCOMPARE(f.active(), QStringLiteral("StartView"));
        QCOMPARE(f.scheduler().pending(), 0);  // every timer of the splash has run
    }

    void withoutLogosOrSlotsTheStartScreenFollowsAtOnce_data() {
        QTest::addColumn<int>("logos");
        QTest::addColumn<int>("n");
        QTest::newRow("no logos") << 0 << 4;
        QTest::newRow("no slots") << 3 << 0;
    }
    void withoutLogosOrSlotsTheStartScreenFollowsAtOnce() {
        QFETCH(int, logos);
        QFETCH(int, n);
        Splash f(logos, 2, n);
        ViewHandler::instance().navigator()->replaceView("SponsorsView");
        QCOMPARE(f.active(), QStringLiteral("StartView"));
        QCOMPARE(ViewHandler::instance().navigator()->length(), 1);
    }

    // Width and height move together, quadratic ease-out over 300 ms.
    void logosGrowAndShrinkEasingOut() {
        MediaFixture f;
        SponsorLogo logo(0.5);
        QCOMPARE(logo.imgWidth(), 0.0);
        logo.setSource(QUrl("image://zanfolino/sponsors/1"));
        f.scheduler().advance(150);
        QVERIFY(qAbs(logo.imgWidth() - 600 * 0.75) < 600 * 0.06);
        QCOMPARE(logo.imgHeight() / logo.imgWidth(), 270.0 / 600);
        f.scheduler().advance(150);
        QCOMPARE(logo.imgWidth(), 600.0);
        QCOMPARE(logo.imgHeight(), 270.0);
        QCOMPARE(f.scheduler().pending(), 0);

        logo.hide();
        f.scheduler().advance(299);
        QVERIFY(!logo.source().isEmpty());
        f.scheduler().advance(1);
        QCOMPARE(logo.imgWidth(), 0.0);
        QVERIFY(logo.source().isEmpty());
    }
};

QTEST_GUILESS_MAIN(SponsorsViewTest)
#include "tst_SponsorsView.moc"
