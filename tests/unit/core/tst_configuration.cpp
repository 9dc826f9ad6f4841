#include "TestPlatform.h"
#include "core/Configuration.h"
#include "core/RestrictFilter.h"
#include "core/ViewHandler.h"

#include <QSignalSpy>
#include <QtTest>

using namespace zanfolino;
using namespace zanfolino::test;

class ConfigurationTest : public QObject {
    Q_OBJECT
private slots:
    void filters_data() {
        QTest::addColumn<QString>("restrict");
        QTest::addColumn<QString>("accepted");
        QTest::addColumn<QString>("refused");
        QTest::newRow("user name") << Configuration::USERNAME_RESTRICT
                                   << QString::fromUtf8("äÄöÖüÜßAZaz09^_-@*.<>{}[]") << " +#\\/é";
        QTest::newRow("password") << Configuration::PASSWORD_RESTRICT << QString::fromUtf8("ä^{")
                                  << " ";
        QTest::newRow("e-mail") << Configuration::EMAIL_RESTRICT << "Az09 _-.@"
                                << QString::fromUtf8("+ä^{,");
        QTest::newRow("leading caret excludes") << "^a-c"
                                                << "dz "
                                                << "abc";
        QTest::newRow("later entries win") << "a-z^m"
                                           << "al"
                                           << "m";
        QTest::newRow("escaped backslash and hyphen at the end") << "\\\\a-"
                                                                 << "\\a-"
                                                                 << "b";
        QTest::newRow("empty allows all") << ""
                                          << " +ä"
                                          << "";
    }
    void filters() {
        QFETCH(QString, restrict);
        QFETCH(QString, accepted);
        QFETCH(QString, refused);
        const RestrictFilter filter(restrict);
        for (const QChar c : accepted) {
            QVERIFY2(filter.accepts(c), qPrintable(QString("refused '%1'").arg(c)));
        }
        for (const QChar c : refused) {
            QVERIFY2(!filter.accepts(c), qPrintable(QString("accepted '%1'").arg(c)));
        }
        QCOMPARE(filter.filter(accepted + refused), accepted);
    }

    void isAndroidUnlessTheOsIsAnIphone_data() {
        QTest::addColumn<QString>("os");
        QTest::addColumn<bool>("android");
        QTest::newRow("iphone") << "iPhone OS 8.1 iPhone7,2" << false;
        QTest::newRow("ipad") << "iPhone OS 9.0 iPad4,1" << false;
        QTest::newRow("android") << "Android 13" << true;
        QTest::newRow("desktop") << "Debian GNU/Linux 12" << true;
    }
    void isAndroidUnlessTheOsIsAnIphone() {
        QFETCH(QString, os);
        QFETCH(bool, android);
        TestPlatform p;
        p.device.os = os;
        QCOMPARE(Configuration::instance().isAndroid(), android);
    }

    void defaultsAndChangeEvents() {
        TestPlatform p;
        auto& c = Configuration::instance();
        QCOMPARE(c.requestTimeout(), 10);
        QCOMPARE(c.download(), TestPlatform::BASE_URL + "online-status.html");
        QCOMPARE(c.baseFolder(), QStringLiteral("/memory/zanfolinodata"));
        QVERIFY(p.files.excluded(c.baseFolder()));
    }

    void theLastCacheToFinishEndsTheWait() {
        TestPlatform p;
        auto& c = Configuration::instance();
        QSignalSpy done(&c, &Configuration::imageCachesDone);
        for (int i = 0; i < 5; ++i) {
            c.registerWaiter();
        }
        for (int i = 0; i < 4; ++i) {
            c.clearWaiter();
        }
        QCOMPARE(done.count(), 0);
        c.clearWaiter();
        QCOMPARE(done.count(), 1);
        c.clearWaiter();  // one too many changes nothing
        QCOMPARE(c.waiterCount(), 0u);
        QCOMPARE(done.count(), 1);
    }
};

QTEST_GUILESS_MAIN(ConfigurationTest)
#include "tst_configuration.moc"
