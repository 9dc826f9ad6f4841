#include "MediaFixture.h"
#include "core/Configuration.h"
#include "core/ScreenChrome.h"
#include "core/ViewHandler.h"
#include "media/BannerProvider.h"
#include "shell/Main.h"

#include <QSignalSpy>
#include <QtTest>

using namespace zanfolino;
using namespace zanfolino::test;

namespace {

QJsonObject banner(const QString& position, const QJsonValue& id, const QString& file) {
    return {{"path", "p/banners/" + file}, {"position", position}, {"banner_id", id}};
}

// A stand-in screen at a banner position, as the start screen and the finished summary are.
class BannerScreen : public View {
public:
    explicit BannerScreen(const QString& position) { setChrome(Chrome{}.withBanner(position)); }
};

void standInsWithBanners() {
    auto* navigator = ViewHandler::instance().navigator();
    navigator->registerView("StartView", [] { return new BannerScreen(BannerPosition::MAINMENU); });
    navigator->registerView("GameSummaryView",
                            [] { return new BannerScreen(BannerPosition::GAMEFINISH); });
}

// A banner cache holding 1.png (red) and 2.jpg (blue), loaded from `list`.
struct Banners : MediaFixture {
    BannerProvider& cache = BannerProvider::instance();
    explicit Banners(const QJsonArray& list) {
        standInsWithBanners();
        put("banners", "1.png", picture(Qt::red));
        put("banners", "2.jpg", picture(Qt::blue, "JPG"));
        cache.init();
        cache.checkImages(list);
        settleDecoding();
    }
    void show(const QString& screen) { ViewHandler::instance().navigator()->pushView(screen); }
};

bool isBlank(const QImage& image) {
    return image.size() == QSize(1200, 1) && image.pixelColor(0, 0) == QColor(Qt::white) &&
           image.pixelColor(1199, 0) == QColor(Qt::white);
}

}  // namespace

class BannerProviderTest : public QObject {
    Q_OBJECT
private slots:
    void positionsMapToTheirBannersNames() {
        Banners f({banner("mainmenu", "2", "2.jpg"), banner("gamefinish", 1, "1.png"),
                   banner("gamefinish", "2", "2.jpg"), banner("other", "9", "1.png")});
        const auto positions = f.cache.positions();
        QCOMPARE(positions.value("mainmenu"), 1);
        QCOMPARE(positions.value("gamefinish"), 1);  // the later entry wins
        QCOMPARE(positions.value("other"), -1);      // not among the names
    }

    // The banner for the banner position of the screen on top (the start screen "mainmenu", the
    // finished summary "gamefinish"); a screen without one or an unmapped position gets the
    // blank banner with the banner area off.
    void theScreenOnTopChoosesTheBanner_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QColor>("colour");  // invalid: blank banner
        QTest::newRow("start screen") << "StartView" << QColor(Qt::red);
        QTest::newRow("summary without a gamefinish banner") << "GameSummaryView" << QColor();
        QTest::newRow("other screen") << "HighscoreView" << QColor();
    }
    void theScreenOnTopChoosesTheBanner() {
        QFETCH(QString, screen);
        QFETCH(QColor, colour);
        Banners f({banner("mainmenu", "1", "1.png")});
        f.show(screen);
        f.cache.updateBanner();
        if (colour.isValid()) {
            QCOMPARE(f.cache.banner().pixelColor(0, 0), colour);
            QVERIFY(ScreenChrome::instance().hasBanner());
        } else {
            QVERIFY(isBlank(f.cache.banner()));
            QVERIFY(!ScreenChrome::instance().hasBanner());
        }
    }

    void aBannerNotYetLoadedGivesTheBlankBanner() {
        MediaFixture f;
        standInsWithBanners();
        auto& cache = BannerProvider::instance();
        QVERIFY(isBlank(cache.banner()));
        ViewHandler::instance().navigator()->pushView("StartView");
        cache.updateBanner();
        QVERIFY(isBlank(cache.banner()));
    }

    // Every change of screen first lets the cache pick the banner; completion picks it too.
    void screenChangesAndCompletionChooseTheBanner() {
        MediaFixture f;
        standInsWithBanners();
        Main::instance();
        Configuration::instance().registerWaiter();  // another cache still at work
        ViewHandler::instance().navigator()->pushView("StartView");
        f.put("banners", "1.png", picture(Qt::red));
        auto& cache = BannerProvider::instance();
        QSignalSpy changed(&cache, &BannerProvider::bannerChanged);
        cache.init();
        cache.checkImages({banner("mainmenu", "1", "1.png")});
        settleDecoding();
        QCOMPARE(cache.banner().pixelColor(0, 0), QColor(Qt::red));
        QCOMPARE(changed.count(), 1);
        const QUrl shown = cache.bannerUrl();
        cache.updateBanner();
        QCOMPARE(changed.count(), 1);  // the same picture: no change
        ViewHandler::instance().navigator()->pushView("LearnView");
        QVERIFY(isBlank(cache.banner()));
        QCOMPARE(changed.count(), 2);
        QVERIFY(cache.bannerUrl() != shown);
        ViewHandler::instance().navigator()->popView();
        QCOMPARE(cache.banner().pixelColor(0, 0), QColor(Qt::red));
    }
};

QTEST_GUILESS_MAIN(BannerProviderTest)
#include "tst_BannerProvider.moc"
