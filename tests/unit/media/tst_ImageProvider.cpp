#include "MediaFixture.h"
#include "account/User.h"
#include "core/Configuration.h"
#include "media/AvatarProvider.h"
#include "media/CategoryProvider.h"
#include "media/PictureImageProvider.h"
#include "media/SponsorProvider.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

using namespace zanfolino;
using namespace zanfolino::test;

namespace {
const QString AVATARS = QStringLiteral("avatars");

AvatarProvider& avatars() {
    AvatarProvider& cache = AvatarProvider::instance();
    cache.init();
    return cache;
}
}  // namespace

class ImageProviderTest : public QObject {
    Q_OBJECT
private slots:
    void initCreatesTheFolderUnderTheDataFolder() {
        MediaFixture f;
        QVERIFY(!f.files().exists(MediaFixture::folder(AVATARS)));
        QCOMPARE(avatars().folder(), MediaFixture::folder(AVATARS));
        QVERIFY(f.files().exists(MediaFixture::folder(AVATARS)));
    }

    void aFolderWithExactlyTheListedFilesDownloadsNothing() {
        MediaFixture f;
        f.put(AVATARS, "1.png", picture(Qt::red));
        f.put(AVATARS, "2.jpg", picture(Qt::blue, "JPG"));
        auto& cache = avatars();
        QSignalSpy completed(&cache, &ImageProvider::completed);
        cache.checkImages(entries({"pictures/avatars/1.png", "pictures/avatars/2.jpg"}));
        QCOMPARE(f.http().sent().size(), 0);
        QCOMPARE(Configuration::instance().waiterCount(), 1u);
        QCOMPARE(f.platform->dialogs.countOpen(999), 1);  // busy while decoding
        settleDecoding();
        QCOMPARE(completed.count(), 1);
        QCOMPARE(cache.names(), QStringList({"1", "2"}));
        QCOMPARE(cache.images().size(), 2);
        QCOMPARE(Configuration::instance().waiterCount(), 0u);
    }

    // The folder is brought in line with the list by file name alone: unlisted files go
    // (pictures too), present ones stay even when the service's copy changed, missing ones
    // are fetched from the base URL plus the path, nothing else attached.
    void checkingMirrorsTheListByFileName() {
        MediaFixture f;
        f.put(AVATARS, "1.png", picture(Qt::red));
        f.put(AVATARS, "9.png", picture(Qt::green));
        f.put(AVATARS, "notes.txt", "x");
        auto& cache = avatars();
        cache.checkImages(entries({"pictures/avatars/1.png", "pictures/avatars/2.png"}));
        QCOMPARE(f.filesIn(AVATARS), QStringList({"1.png"}));
        QCOMPARE(f.http().sent().size(), 1);
        const auto& request = f.http().last().request;
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.url.toString(), TestPlatform::BASE_URL + "pictures/avatars/2.png");
        QVERIFY(request.headers.isEmpty());
        QVERIFY(request.body.isEmpty());
        QVERIFY(f.http().answer(picture(Qt::blue)));
        settleDecoding();
        QCOMPARE(f.filesIn(AVATARS), QStringList({"1.png", "2.png"}));
        QCOMPARE(cache.names(), QStringList({"1", "2"}));
        QCOMPARE(cache.avatarById("1").pixelColor(0, 0), QColor(Qt::red));
        QCOMPARE(f.scheduler().pending(), 1);  // only the busy indicator's dismissal: no time-out
    }

    void onlyLowerCasePngAndJpgFilesAreLoaded_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("name");  // empty: stays on disk, not loaded
        QTest::newRow("png") << "12.png"
                             << "12";
        QTest::newRow("jpg") << "12.jpg"
                             << "12";
        QTest::newRow("name up to the first dot") << "a.b.png"
                                                  << "a";
        QTest::newRow("capitals") << "12.PNG"
                                  << "";
        QTest::newRow("jpeg") << "12.jpeg"
                              << "";
        QTest::newRow("no extension") << "12"
                                      << "";
        QTest::newRow("other type") << "12.gif"
                                    << "";
    }
    void onlyLowerCasePngAndJpgFilesAreLoaded() {
        QFETCH(QString, fileName);
        QFETCH(QString, name);
        MediaFixture f;
        f.put(AVATARS, fileName, picture(Qt::red));
        auto& cache = avatars();
        cache.checkImages(entries({"p/" + fileName}));
        settleDecoding();
        QCOMPARE(cache.names(), name.isEmpty() ? QStringList() : QStringList{name});
        QCOMPARE(cache.images().size(), name.isEmpty() ? 0 : 1);
        QCOMPARE(f.filesIn(AVATARS), QStringList{fileName});
        QCOMPARE(Configuration::instance().waiterCount(), 0u);
    }

    void twoEntriesWithTheSameFileNameDownloadTwiceAndTheLaterWins() {
        MediaFixture f;
        auto& cache = avatars();
        cache.checkImages(entries({"old/3.png", "new/3.png"}));
        QCOMPARE(f.http().sent().size(), 1);  // one download at a time
        QVERIFY(f.http().answer(picture(Qt::red)));
        QCOMPARE(f.http().sent().size(), 2);
        QCOMPARE(f.http().last().path(), QStringLiteral("/new/3.png"));
        QVERIFY(f.http().answer(picture(Qt::blue)));
        settleDecoding();
        QCOMPARE(cache.names(), QStringList{"3"});
        QCOMPARE(cache.avatarById("3").pixelColor(0, 0), QColor(Qt::blue));
    }

    void aCacheWithNothingToDoCompletesInsideCheckImages() {
        MediaFixture f;
        f.put(AVATARS, "stale.png", picture(Qt::red));
        auto& cache = avatars();
        QSignalSpy completed(&cache, &ImageProvider::completed);
        cache.checkImages({});  // a missing list counts as empty
        QCOMPARE(completed.count(), 1);
        QVERIFY(f.filesIn(AVATARS).isEmpty());
        QCOMPARE(Configuration::instance().waiterCount(), 0u);
    }

    // Failed downloads and files that do not decode are skipped, silently, and the cache still
    // completes; the next start fetches them again because they are missing.
    void failuresAreSkipped_data() {
        QTest::addColumn<int>("status");  // 0: transport error
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("transport error") << 0 << QByteArray();
        QTest::newRow("not found") << 404 << QByteArray("<html>missing</html>");
        QTest::newRow("not a picture") << 200 << QByteArray("<html>oops</html>");
        QTest::newRow("truncated picture") << 200 << picture(Qt::red).left(30);
    }
    void failuresAreSkipped() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        MediaFixture f;
        f.put(AVATARS, "1.png", picture(Qt::red));
        f.put(AVATARS, "3.png", picture(Qt::blue));
        auto& cache = avatars();
        QSignalSpy completed(&cache, &ImageProvider::completed);
        cache.checkImages(entries({"a/1.png", "a/2.png", "a/3.png"}));
        if (status == 0) {
            QVERIFY(f.http().fail());
        } else {
            QVERIFY(f.http().answer(body, status));
        }
        settleDecoding();
        QCOMPARE(completed.count(), 1);
        QCOMPARE(cache.names(), QStringList({"1", "3"}));
        QCOMPARE(cache.avatarById("3").pixelColor(0, 0), QColor(Qt::blue));
        QCOMPARE(f.filesIn(AVATARS), QStringList({"1.png", "3.png"}));
        QVERIFY(f.platform->dialogs.history().size() <= 1);  // at most the busy indicator
        QCOMPARE(Configuration::instance().waiterCount(), 0u);
    }

    // The service names the file; a name that is not one plain path segment would write
    // outside the cache folder, so its entry is skipped.
    void unsafeFileNamesAreSkipped_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("dot dot") << "pictures/..";
        QTest::newRow("dot") << "pictures/.";
        QTest::newRow("trailing slash") << "pictures/";
        QTest::newRow("backslashes") << "pictures/..\\..\\user.json";
        QTest::newRow("empty") << "";
    }
    void unsafeFileNamesAreSkipped() {
        QFETCH(QString, path);
        MediaFixture f;
        auto& cache = avatars();
        cache.checkImages(entries({path, "pictures/1.png"}));
        QCOMPARE(f.http().sent().size(), 1);
        QCOMPARE(f.http().last().path(), QStringLiteral("/pictures/1.png"));
        QVERIFY(f.http().answer(picture(Qt::red)));
        settleDecoding();
        QCOMPARE(f.files().writes(), 1);
        QCOMPARE(f.filesIn(AVATARS), QStringList{"1.png"});
        QCOMPARE(cache.names(), QStringList{"1"});
    }

    // Decoding runs on workers, but pictures arrive in the folder's order: `images` entry i is
    // always the picture of `names` entry i, and lookups see only what is decoded.
    void picturesStayAlignedWithTheirNames() {
        MediaFixture f;
        QStringList paths;
        for (int i = 0; i < 40; ++i) {
            const QString fileName = QString::number(i) + (i % 2 ? ".png" : ".jpg");
            f.put(AVATARS, fileName, picture(QColor(i * 6, 0, 255 - i * 6), i % 2 ? "PNG" : "JPG"));
            paths.append("a/" + fileName);
        }
        f.put(AVATARS, "7.png", "garbage");  // replaced below: listed, present, undecodable
        auto& cache = avatars();
        QCOMPARE(cache.avatarById("0"), QImage());
        cache.checkImages(entries(paths));
        QCOMPARE(cache.names().size(), 40);
        QCOMPARE(cache.avatarById("0"), QImage());  // not decoded yet
        settleDecoding();
        const QStringList names = cache.names();
        QCOMPARE(names.size(), 39);
        QVERIFY(!names.contains("7"));
        QCOMPARE(names, f.platform->files.list(MediaFixture::folder(AVATARS))
                            .replaceInStrings(QRegularExpression("\\..*"), ""));
        for (qsizetype i = 0; i < names.size(); ++i) {
            const int number = names[i].toInt();
            const QColor colour = cache.images()[i].pixelColor(1, 1);
            QVERIFY2(qAbs(colour.red() - number * 6) < 12 &&
                         qAbs(colour.blue() - (255 - number * 6)) < 12,
                     qPrintable(names[i]));
        }
    }

    void lookups() {
        MediaFixture f;
        f.put("avatars", "5.png", picture(Qt::red));
        f.put("categories", "8.jpg", picture(Qt::green, "JPG"));
        f.put("sponsors", "3.png", picture(Qt::blue));
        AvatarProvider::instance().init();
        CategoryProvider::instance().init();
        SponsorProvider::instance().init();
        AvatarProvider::instance().checkImages(entries({"a/5.png"}));
        CategoryProvider::instance().checkImages(entries({"c/8.jpg"}));
        SponsorProvider::instance().checkImages(entries({"s/3.png"}));
        settleDecoding();
        QCOMPARE(AvatarProvider::instance().avatarById("5").pixelColor(0, 0), QColor(Qt::red));
        QVERIFY(AvatarProvider::instance().avatarById("6").isNull());
        QVERIFY(!CategoryProvider::instance().categoryById("8").isNull());
        QVERIFY(CategoryProvider::instance().categoryById("5").isNull());
        QCOMPARE(SponsorProvider::instance().sponsorById("3").pixelColor(0, 0), QColor(Qt::blue));
        const QImage none = SponsorProvider::instance().sponsorById("4");
        QCOMPARE(none.size(), QSize(1, 1));
        QCOMPARE(none.pixelColor(0, 0).alpha(), 0);
        QCOMPARE(AvatarProvider::instance().urlFor("5"),
                 QStringLiteral("image://zanfolino/avatars/5"));
        QCOMPARE(AvatarProvider::instance().dataProvider(),
                 QStringList{"image://zanfolino/avatars/5?at=0"});
    }

    // "1.jpg" and "1.png" are both cached as "1": each entry of the list shows its own file.
    void twoFilesOfOneNameShowTheirOwnPictures() {
        MediaFixture f;
        f.put(AVATARS, "1.jpg", picture(Qt::green, "JPG"));
        f.put(AVATARS, "1.png", picture(Qt::red));
        avatars().checkImages(entries({"a/1.jpg", "a/1.png"}));
        settleDecoding();
        const QStringList urls = avatars().dataProvider();
        QCOMPARE(urls.size(), 2);
        const QString prefix = QStringLiteral("image://zanfolino/");
        QList<QColor> shown;
        for (const QString& url : urls) {
            shown.append(PictureImageProvider::lookup(url.mid(prefix.size())).pixelColor(1, 1));
        }
        QCOMPARE(shown.at(0).green() > 200, true);
        QCOMPARE(shown.at(1), QColor(Qt::red));
        QVERIFY(PictureImageProvider::lookup("avatars/1?at=7").isNull() == false);  // by name
    }

    void randomAvatarIdsAreDrawnFromTheNames() {
        MediaFixture f;
        QCOMPARE(avatars().randomAvatarId(), QString());
        for (const char* name : {"1.png", "2.png", "3.png", "4.png"}) {
            f.put(AVATARS, name, picture(Qt::red));
        }
        avatars().checkImages(entries({"a/1.png", "a/2.png", "a/3.png", "a/4.png"}));
        settleDecoding();
        f.platform->random.setValues({0.0, 0.2499, 0.25, 0.9999});
        QStringList drawn;
        for (int i = 0; i < 4; ++i) {
            drawn.append(avatars().randomAvatarId());
        }
        QCOMPARE(drawn, QStringList({"1", "1", "2", "4"}));
    }

    void theAvatarCacheSelectsTheFirstAvatarWhenComplete() {
        MediaFixture f;
        f.put(AVATARS, "4.png", picture(Qt::red));
        QCOMPARE(User::instance().avatarPosition(), 999u);
        avatars().checkImages(entries({"a/4.png"}));
        QCOMPARE(User::instance().avatarPosition(), 999u);
        settleDecoding();
        QCOMPARE(User::instance().avatarPosition(), 0u);
    }
};

QTEST_GUILESS_MAIN(ImageProviderTest)
#include "tst_ImageProvider.moc"
