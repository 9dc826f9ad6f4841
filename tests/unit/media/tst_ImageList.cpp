#include "MediaFixture.h"
#include "core/Configuration.h"
#include "core/ViewHandler.h"
#include "media/AvatarProvider.h"
#include "media/BannerProvider.h"
#include "media/CategoryProvider.h"
#include "media/CorporateProvider.h"
#include "media/MediaRequests.h"
#include "media/SponsorProvider.h"
#include "net/WebserviceConnector.h"
#include "shell/AppStartup.h"

#include <QJsonDocument>
#include <QtTest>

using namespace zanfolino;
using namespace zanfolino::test;

namespace {

const QStringList KINDS = {"avatars", "sponsors", "categories", "corporate", "banners"};

// The answer to the image list request with one picture per cache, each to download.
QByteArray imageList() {
    const QJsonObject banner{
        {"path", "p/banners/1.png"}, {"position", "mainmenu"}, {"banner_id", "1"}};
    const QJsonObject answer{{"avatars", entries({"p/avatars/1.png"})},
                             {"sponsor-logos", entries({"p/sponsors/1.png"})},
                             {"categories", entries({"p/categories/1.png"})},
                             {"corporate-logos", entries({"p/corporate/1.png"})},
                             {"sponsor-banners", QJsonArray{banner}}};
    return QJsonDocument(answer).toJson();
}

struct StartUp : MediaFixture {
    WebserviceConnector& connector = WebserviceConnector::instance();

    StartUp() {
        AppStartup::instance();  // also shows the sponsor splash once the caches are done
        ViewHandler::instance().navigator()->pushView("SplashView");
        for (auto* cache : caches()) {
            cache->init();
        }
        connector.setIsOnline(true);
        MediaRequests::instance().fetchImages();
    }
    static QList<ImageProvider*> caches() {
        return {&AvatarProvider::instance(), &SponsorProvider::instance(),
                &CategoryProvider::instance(), &CorporateProvider::instance(),
                &BannerProvider::instance()};
    }
    QString active() const { return ViewHandler::instance().navigator()->activeViewName(); }
    // Answers the open download of one cache.
    bool answerDownload(const QString& kind) {
        http().script("/p/" + kind + "/1.png", HttpResult{true, 200, picture(Qt::red), {}});
        return http().deliverScripted() == 1;
    }
};

}  // namespace

class ImageListTest : public QObject {
    Q_OBJECT
private slots:
    void theListsGoToTheirCachesInOrder() {
        StartUp f;
        QVERIFY(f.http().answer(imageList()));
        QCOMPARE(f.platform->dialogs.countOpen(999), 1);
        QStringList downloads;
        for (const auto& sent : f.http().sent()) {
            if (sent.open) {
                downloads.append(sent.path());
            }
        }
        QCOMPARE(downloads,
                 QStringList({"/p/avatars/1.png", "/p/sponsors/1.png", "/p/categories/1.png",
                              "/p/corporate/1.png", "/p/banners/1.png"}));
        QCOMPARE(Configuration::instance().waiterCount(), 5u);
    }

    // The splash gives way to the sponsor screen when the last cache completes, whatever
    // the order in which they finish.
    void theSplashEndsWithTheLastCache_data() {
        QTest::addColumn<QStringList>("order");
        QTest::newRow("as handed over") << KINDS;
        QTest::newRow("reversed") << QStringList(
            {"banners", "corporate", "categories", "sponsors", "avatars"});
        QTest::newRow("avatars last")
            << QStringList({"sponsors", "banners", "categories", "corporate", "avatars"});
    }
    void theSplashEndsWithTheLastCache() {
        QFETCH(QStringList, order);
        StartUp f;
        QVERIFY(f.http().answer(imageList()));
        for (qsizetype i = 0; i < order.size(); ++i) {
            QCOMPARE(f.active(), QStringLiteral("SplashView"));
            QVERIFY(f.answerDownload(order[i]));
            settleDecoding();
        }
        QCOMPARE(f.active(), QStringLiteral("SponsorsView"));
        QCOMPARE(ViewHandler::instance().navigator()->lastTransition(),
                 QStringLiteral("nothingHappens"));
        QCOMPARE(ViewHandler::instance().navigator()->length(), 1);
        f.scheduler().advance(500);
        QCOMPARE(f.platform->dialogs.countOpen(999), 0);
        for (const auto& kind : KINDS) {
            QCOMPARE(f.filesIn(kind), QStringList{"1.png"});
        }
    }

    // A cache with nothing to do completes while the list is being handed over; the splash
    // still waits for the caches handed their lists after it.
    void aCacheDoneAtOnceDoesNotEndTheSplashEarly() {
        StartUp f;
        const QJsonObject answer{{"sponsor-logos", entries({"p/sponsors/1.png"})}};
        QVERIFY(f.http().answer(QJsonDocument(answer).toJson()));
        QCOMPARE(f.active(), QStringLiteral("SplashView"));
        QCOMPARE(Configuration::instance().waiterCount(), 1u);
        QVERIFY(f.answerDownload("sponsors"));
        settleDecoding();
        QCOMPARE(f.active(), QStringLiteral("SponsorsView"));
    }

    void missingListsEmptyTheirFolders() {
        StartUp f;
        for (const auto& kind : KINDS) {
            f.put(kind, "old.png", picture(Qt::red));
        }
        QVERIFY(f.http().answer("{}"));
        for (const auto& kind : KINDS) {
            QVERIFY(f.filesIn(kind).isEmpty());
        }
        QCOMPARE(f.active(), QStringLiteral("SponsorsView"));
    }
};

QTEST_GUILESS_MAIN(ImageListTest)
#include "tst_ImageList.moc"
