#include "MediaFixture.h"
#include "media/SponsorManager.h"
#include "media/SponsorProvider.h"

#include <QtTest>

using namespace zanfolino;
using namespace zanfolino::test;

class SponsorManagerTest : public QObject {
    Q_OBJECT
private slots:
    void oneSponsorPerIdWithItsFirstNameAndItsLogo() {
        MediaFixture f;
        f.put("sponsors", "3.png", picture(Qt::blue));
        SponsorProvider::instance().init();
        SponsorProvider::instance().checkImages(entries({"s/3.png"}));
        settleDecoding();
        auto& sponsors = SponsorManager::instance();
        Sponsor* first = sponsors.add("3", "Bäckerei Huber");
        QCOMPARE(first->id(), QStringLiteral("3"));
        QCOMPARE(first->name(), QStringLiteral("Bäckerei Huber"));
        QCOMPARE(first->image().pixelColor(0, 0), QColor(Qt::blue));
        QCOMPARE(sponsors.add("3", "Anderer Name"), first);
        QCOMPARE(first->name(), QStringLiteral("Bäckerei Huber"));
        QCOMPARE(first->imageUrl().toString(), QStringLiteral("image://zanfolino/sponsors/3"));

        Sponsor* unknown = sponsors.add("8", "Ohne Logo");
        QVERIFY(unknown != first);
        QCOMPARE(unknown->image().size(), QSize(1, 1));
        QCOMPARE(unknown->image().pixelColor(0, 0).alpha(), 0);
    }
};

QTEST_GUILESS_MAIN(SponsorManagerTest)
#include "tst_SponsorManager.moc"
