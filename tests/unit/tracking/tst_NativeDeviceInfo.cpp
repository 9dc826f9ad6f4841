#include "TestPlatform.h"
#include "TrackingFixtures.h"
#include "tracking/NativeDeviceInfo.h"
#include "tracking/NativeDeviceProperties.h"

#include <QSignalSpy>
#include <QTest>

using namespace zanfolino;
using namespace zanfolino::test;

namespace {

const NativeDevicePropertiesData* entryByLabel(const QString& label) {
    for (const auto* entry : NativeDeviceProperties::instance().DEVICE_PROPERTIES) {
        if (entry->label() == label) {
            return entry;
        }
    }
    return nullptr;
}

const QString PATH = QStringLiteral("/data/test/build.prop");

}  // namespace

class TestNativeDeviceInfo : public QObject {
    Q_OBJECT
private slots:
    void lines_data();
    void lines();
    void parsesDeviceFileAndAnnouncesOnce();
    void missingFileFailsAndChangesNothing();
    void laterParseOverwritesSharedValues();
    void oddContentDoesNotBreakParsing_data();
    void oddContentDoesNotBreakParsing();
};

void TestNativeDeviceInfo::lines_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("expected");  // null QString: no value
    QTest::addColumn<bool>("hasValue");

    QTest::newRow("version") << QByteArray("ro.build.version.release=4.4.2\n") << "OS_VERSION"
                             << "4.4.2" << true;
    QTest::newRow("os name") << QByteArray("net.bt.name=Android\n") << "OS_NAME"
                             << "Android" << true;
    QTest::newRow("last match wins")
        << QByteArray(
               "ro.product.cpu.abi=arm64-v8a\nro.product.cpu.abilist=arm64-v8a,armeabi-v7a\n")
        << "PRODUCT_CPU"
        << "arm64-v8a,armeabi-v7a" << true;
    QTest::newRow("comment after value discards line")
        << QByteArray("ro.sf.lcd_density=320 # xhdpi\n") << "LCD_DENSITY" << QString() << false;
    QTest::newRow("comment line") << QByteArray("# ro.product.model=Nexus 5\n") << "PRODUCT_MODEL"
                                  << QString() << false;
    QTest::newRow("spaces kept") << QByteArray("ro.product.model=Nexus 5\n") << "PRODUCT_MODEL"
                                 << "Nexus 5" << true;
    QTest::newRow("untrimmed") << QByteArray("ro.product.model= Nexus 5 \n") << "PRODUCT_MODEL"
                               << " Nexus 5 " << true;
    QTest::newRow("cut at next =") << QByteArray("ro.product.model=a=b=c\n") << "PRODUCT_MODEL"
                                   << "a" << true;
    QTest::newRow("empty value") << QByteArray("ro.product.model=\n") << "PRODUCT_MODEL"
                                 << "" << true;
    QTest::newRow("CRLF") << QByteArray("ro.product.model=Nexus 5\r\nro.product.brand=google\r\n")
                          << "PRODUCT_MODEL"
                          << "Nexus 5" << true;
    QTest::newRow("no final line feed") << QByteArray("ro.product.brand=google") << "PRODUCT_BRAND"
                                        << "google" << true;
    QTest::newRow("key is a pattern") << QByteArray("ro_product_brand=google\n") << "PRODUCT_BRAND"
                                      << "google" << true;
    QTest::newRow("key anywhere in line")
        << QByteArray("persist.ro.product.board=msm\n") << "PRODUCT_BOARD"
        << "msm" << true;
    QTest::newRow("line without = clears value")
        << QByteArray("ro.product.model=Nexus 5\nro.product.model\n") << "PRODUCT_MODEL"
        << QString() << false;
    // The line holds the keys of OS_VERSION and OS_BUILD; the earlier entry takes it.
    QTest::newRow("first entry takes the line")
        << QByteArray("ro.build.display.id=ro.build.version.release\n") << "OS_VERSION"
        << "ro.build.version.release" << true;
    QTest::newRow("first entry takes the line, other untouched")
        << QByteArray("ro.build.display.id=ro.build.version.release\n") << "OS_BUILD" << QString()
        << false;
}

void TestNativeDeviceInfo::lines() {
    QFETCH(QByteArray, content);
    QFETCH(QString, label);
    QFETCH(QString, expected);
    QFETCH(bool, hasValue);
    TestPlatform platform;
    platform.files.write(PATH, content);

    NativeDeviceInfo info(PATH);
    QVERIFY(info.parse());

    const auto* entry = entryByLabel(label);
    QVERIFY(entry != nullptr);
    QCOMPARE(entry->value().has_value(), hasValue);
    if (hasValue) {
        QCOMPARE(*entry->value(), expected);
    }
}

void TestNativeDeviceInfo::parsesDeviceFileAndAnnouncesOnce() {
    TestPlatform platform;
    // The default path is the device's own file.
    platform.files.write(QStringLiteral("/system/build.prop"), trackingFixture("build.prop"));
    NativeDeviceInfo info;
    QStringList events;
    connect(&info, &NativeDeviceInfo::propertiesParsed, this,
            [&events](const NativeDeviceInfoEvent& event) { events.append(event.type()); });
    const auto& properties = NativeDeviceProperties::instance();

    QVERIFY(info.parse());

    QCOMPARE(events, QStringList{QStringLiteral("NativeDeviceInfoEvent.PROPERTIES_PARSED")});
    QCOMPARE(properties.OS_NAME.value(), QStringLiteral("Android"));
    QCOMPARE(properties.OS_VERSION.value(), QStringLiteral("4.4.2"));
    QCOMPARE(properties.OS_BUILD.value(), QStringLiteral("KOT49H"));
    QCOMPARE(properties.PRODUCT_MANUFACTURER.value(), QStringLiteral("LGE"));
    QCOMPARE(properties.PRODUCT_MODEL.value(), QStringLiteral("Nexus 5"));
    // ro.product.cpu.abi2 comes later and also holds the key.
    QCOMPARE(properties.PRODUCT_CPU.value(), QStringLiteral("armeabi"));
    QCOMPARE(properties.DALVIK_HEAPSIZE.value(), QStringLiteral("512m"));
    QVERIFY(!properties.LCD_DENSITY.value().has_value());
    QVERIFY(!properties.PRODUCT_VERSION.value().has_value());
}

void TestNativeDeviceInfo::missingFileFailsAndChangesNothing() {
    TestPlatform platform;
    NativeDeviceInfo info;
    QSignalSpy parsed(&info, &NativeDeviceInfo::propertiesParsed);

    QVERIFY(!info.parse());

    QCOMPARE(parsed.count(), 0);
    for (const auto* entry : NativeDeviceProperties::instance().DEVICE_PROPERTIES) {
        QVERIFY2(!entry->value().has_value(), qPrintable(entry->label()));
    }
}

void TestNativeDeviceInfo::laterParseOverwritesSharedValues() {
    TestPlatform platform;
    platform.files.write(PATH, trackingFixture("build.prop"));
    platform.files.write(QStringLiteral("/data/test/other.prop"),
                         trackingFixture("no-manufacturer.prop"));
    QVERIFY(NativeDeviceInfo(PATH).parse());

    QVERIFY(NativeDeviceInfo(QStringLiteral("/data/test/other.prop")).parse());

    const auto& properties = NativeDeviceProperties::instance();
    QCOMPARE(properties.PRODUCT_MODEL.value(), QStringLiteral("Pixel 7"));
    QCOMPARE(properties.OS_VERSION.value(), QStringLiteral("13"));
    // Not in the second file: the first parse's value stays.
    QCOMPARE(properties.PRODUCT_MANUFACTURER.value(), QStringLiteral("LGE"));
}

void TestNativeDeviceInfo::oddContentDoesNotBreakParsing_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("model");

    QTest::newRow("empty file") << QByteArray() << QString();
    QTest::newRow("binary before a line")
        << QByteArray("\xff\xfe\x01\x80 ro.x") + QByteArray(1, '\0') +
               QByteArray("\n\r\r\n=\n==\nro.product.model=N5\n")
        << "N5";
    QTest::newRow("invalid UTF-8 in value")
        << QByteArray("ro.product.model=N\xc3\x28\n") << QString::fromUtf8("N\xef\xbf\xbd(");
    QTest::newRow("very long line") << QByteArray(2 * 1024 * 1024, 'x') + "\nro.product.model=N5"
                                    << "N5";
}

void TestNativeDeviceInfo::oddContentDoesNotBreakParsing() {
    QFETCH(QByteArray, content);
    QFETCH(QString, model);
    TestPlatform platform;
    platform.files.write(PATH, content);
    NativeDeviceInfo info(PATH);
    QSignalSpy parsed(&info, &NativeDeviceInfo::propertiesParsed);

    QVERIFY(info.parse());

    QCOMPARE(parsed.count(), 1);
    QCOMPARE(NativeDeviceProperties::instance().PRODUCT_MODEL.value().value_or(QString()), model);
}

QTEST_GUILESS_MAIN(TestNativeDeviceInfo)
#include "tst_NativeDeviceInfo.moc"
