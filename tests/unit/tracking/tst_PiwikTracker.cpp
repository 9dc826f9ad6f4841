#include "TestPlatform.h"
#include "TrackingFixtures.h"
#include "platform/SingleInstance.h"
#include "tracking/PiwikConstants.h"
#include "tracking/PiwikTracker.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace zanfolino;
using namespace zanfolino::test;

namespace {

// The visit variables of a request, read back as JSON: {"1": [name, value], ...}.
QJsonObject cvarOf(const FakeHttpClient::Sent& sent) {
    QJsonParseError error;
    const auto document =
        QJsonDocument::fromJson(sent.field(QStringLiteral("_cvar")).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qWarning("malformed _cvar: %s", qPrintable(sent.field(QStringLiteral("_cvar"))));
        return {};
    }
    return document.object();
}

QString cvarValue(const FakeHttpClient::Sent& sent, const QString& name) {
    const QJsonObject cvar = cvarOf(sent);
    for (auto it = cvar.begin(); it != cvar.end(); ++it) {
        const QJsonArray pair = it.value().toArray();
        if (pair.at(0).toString() == name) {
            return pair.at(1).toString();
        }
    }
    return QStringLiteral("<missing>");
}

// A new start of the app: every single instance goes, the stores stay.
void restartApp() {
    InstanceRegistry::destroyAll();
}

}  // namespace

class TestPiwikTracker : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void requestCarriesTrackingParameters();
    void visitorId_data();
    void visitorId();
    void visitorIdSurvivesRestart();
    void visitCountsRequestsAndFailuresAreDropped();
    void randomDigits_data();
    void randomDigits();
    void pageNamesArriveUtf8Encoded_data();
    void pageNamesArriveUtf8Encoded();
    void initSetsVisitVariablesFromPlatform_data();
    void initSetsVisitVariablesFromPlatform();
    void buildPropertiesReplaceVisitVariables_data();
    void buildPropertiesReplaceVisitVariables();
    void customVariablesJson();
    void moreThanFiveVisitVariablesFail();
    void completionAfterTrackerIsGone();
};

void TestPiwikTracker::initTestCase() {
    // Central European time without relying on the zone database: h, m, s are local.
    qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
}

void TestPiwikTracker::requestCarriesTrackingParameters() {
    TestPlatform platform;
    platform.clock.setEpochStart(1500000000000);  // 2017-07-14 02:40:00 UTC, 04:40:00 local
    platform.device.resolution = QSize(1080, 1920);
    auto& tracker = PiwikTracker::instance();

    tracker.trackPageView(PiwikConstants::START);
    platform.clock.advance(3661 * 1000);
    tracker.trackPageView(PiwikConstants::SETTINGS);

    QCOMPARE(platform.http.sent().size(), 2);
    const auto& first = platform.http.sent()[0];
    QCOMPARE(first.request.method, QByteArray("GET"));
    // The addresses are the ones resolved at start-up, not the build's.
    QCOMPARE(first.request.url.toString(QUrl::RemoveQuery),
             TestPlatform::PIWIK_URL + QStringLiteral("piwik.php"));
    QVERIFY(first.request.headers.contains(
        qMakePair(QByteArray("Content-Type"), QByteArray("application/x-www-form-urlencoded"))));
    const QList<QPair<QString, QString>> expected{
        {"idsite", QString::number(TestPlatform::PIWIK_SITE_ID)},
        {"rec", "1"},
        {"apiv", "1"},
        {"cookie", "1"},
        {"fla", "1"},
        {"_idn", "0"},
        {"_refts", "0"},
        {"_idts", "1500000000"},
        {"_viewts", "1500000000"},
        {"res", "1080x1920"},
        {"url", TestPlatform::APP_URL_BASE + "app/Startseite"},
        {"action_name", "app/Startseite"},
        {"_idvc", "1"},
        {"h", "4"},
        {"m", "40"},
        {"s", "0"},
    };
    for (const auto& [name, value] : expected) {
        QVERIFY2(first.fields().hasQueryItem(name), qPrintable(name));
        QCOMPARE(first.field(name), value);
    }
    QVERIFY(!first.field("_id").isEmpty());
    QVERIFY(first.fields().hasQueryItem("rand"));
    // Before init there are no visit variables.
    QVERIFY(!first.fields().hasQueryItem("_cvar"));

    // The start time stays; the page and the local time are those of the second request.
    const auto& second = platform.http.sent()[1];
    QCOMPARE(second.field("_idts"), "1500000000");
    QCOMPARE(second.field("_viewts"), "1500000000");
    QCOMPARE(second.field("action_name"), "app/Settings");
    QCOMPARE(second.field("h"), "5");
    QCOMPARE(second.field("m"), "41");
    QCOMPARE(second.field("s"), "1");
    QCOMPARE(second.field("_id"), first.field("_id"));
}

void TestPiwikTracker::visitorId_data() {
    QTest::addColumn<qint64>("nowMs");
    QTest::addColumn<double>("random");
    QTest::addColumn<QString>("expected");

    // The products are exact in binary, so the expected texts are too.
    QTest::newRow("sixteen digits") << qint64(1500000000000) << 0.5 << "7500000000000000";
    QTest::newRow("fraction cut at 16")
        << qint64(1500000000000) << 1.0 / (1 << 20) << "14305114746.0937";
    QTest::newRow("ends in a point") << qint64(1500000000001) << 1.0 / 64 << "234375000000156.";
    QTest::newRow("shorter than 16") << qint64(3) << 0.5 << "15000";
    QTest::newRow("random zero") << qint64(1500000000000) << 0.0 << "0";
}

void TestPiwikTracker::visitorId() {
    QFETCH(qint64, nowMs);
    QFETCH(double, random);
    QFETCH(QString, expected);
    TestPlatform platform;
    platform.clock.setEpochStart(nowMs);
    platform.random.setValues({random});

    PiwikTracker::instance().trackPageView(PiwikConstants::START);

    QCOMPARE(PiwikTracker::instance().visitorId(), expected);
    QCOMPARE(platform.http.last().field("_id"), expected);
}

void TestPiwikTracker::visitorIdSurvivesRestart() {
    TestPlatform platform;
    platform.random.setValues({0.5});
    PiwikTracker::instance().trackPageView(PiwikConstants::START);
    const QString firstId = platform.http.last().field("_id");

    restartApp();
    platform.random.setValues({0.25});
    platform.clock.advance(86400 * 1000);
    PiwikTracker::instance().trackPageView(PiwikConstants::START);

    QCOMPARE(platform.http.last().field("_id"), firstId);
    // A new start: new start time, counting from 1 again.
    QCOMPARE(platform.http.last().field("_idts"), "1500086400");
    QCOMPARE(platform.http.last().field("_idvc"), "1");
}

void TestPiwikTracker::visitCountsRequestsAndFailuresAreDropped() {
    TestPlatform platform;
    auto& tracker = PiwikTracker::instance();
    QCOMPARE(tracker.visitCount(), 1);

    tracker.trackPageView(PiwikConstants::START);
    QVERIFY(platform.http.fail({}, 0, "Connection refused"));
    tracker.trackPageView(PiwikConstants::HIGHSCORE);  // left without an answer
    tracker.trackPageView(PiwikConstants::INVITE);
    QVERIFY(platform.http.fail({}, 500, "Internal Server Error"));
    QVERIFY(platform.http.answer("ok"));

    const auto& sent = platform.http.sent();
    QCOMPARE(sent.size(), 3);  // nothing was sent again
    QCOMPARE(sent[0].field("_idvc"), "1");
    QCOMPARE(sent[1].field("_idvc"), "2");
    QCOMPARE(sent[2].field("_idvc"), "3");
    QCOMPARE(tracker.visitCount(), 4);
    QVERIFY(platform.dialogs.history().isEmpty());
    QVERIFY(platform.dialogs.toasts().isEmpty());
}

void TestPiwikTracker::randomDigits_data() {
    QTest::addColumn<double>("random");
    QTest::addColumn<QString>("expected");

    QTest::newRow("six digits") << 0.123456789 << "123456";
    QTest::newRow("fewer digits") << 0.5 << "5";
    QTest::newRow("leading zeros") << 0.000012345678 << "000012";
    QTest::newRow("zero") << 0.0 << "";
}

void TestPiwikTracker::randomDigits() {
    QFETCH(double, random);
    QFETCH(QString, expected);
    TestPlatform platform;
    auto& tracker = PiwikTracker::instance();  // its visitor id takes a number first
    platform.random.setValues({random});

    tracker.trackPageView(PiwikConstants::START);

    QCOMPARE(platform.http.last().field("rand"), expected);
}

void TestPiwikTracker::pageNamesArriveUtf8Encoded_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("actionName");  // percent-encoded as it leaves the app

    QTest::newRow("main menu") << PiwikConstants::MAINMENU << "app%2FHauptmen%C3%BC";
    QTest::newRow("random duel") << PiwikConstants::DUEL_RANDOM << "app%2FDuell%2Fzuf%C3%A4llig";
    QTest::newRow("space") << PiwikConstants::SETTINGS_CHANGE_PASSWORD
                           << "app%2FSettings%2FPasswort%20%C3%A4ndern";
    QTest::newRow("category") << PiwikConstants::DUEL_PLAY_CATEGORY + "Pizza"
                              << "app%2FDuell%2FKategorie%2FPizza";
    QTest::newRow("plus and ampersand") << PiwikConstants::DUEL_PLAY_CATEGORY + "Käse+Brot & Co"
                                        << "app%2FDuell%2FKategorie%2FK%C3%A4se%2BBrot%20%26%20Co";
}

void TestPiwikTracker::pageNamesArriveUtf8Encoded() {
    QFETCH(QString, page);
    QFETCH(QString, actionName);
    TestPlatform platform;

    PiwikTracker::instance().trackPageView(page);

    const auto& sent = platform.http.last();
    const QString query = sent.request.url.query(QUrl::FullyEncoded);
    QVERIFY2(query.split('&').contains("action_name=" + actionName), qPrintable(query));
    QCOMPARE(sent.field("action_name"), "app/" + page);
    QCOMPARE(sent.field("url"), TestPlatform::APP_URL_BASE + "app/" + page);
}

void TestPiwikTracker::initSetsVisitVariablesFromPlatform_data() {
    QTest::addColumn<QString>("platformOs");
    QTest::addColumn<QString>("platformMaker");
    QTest::addColumn<QString>("os");
    QTest::addColumn<QString>("manufacturer");

    QTest::newRow("iPhone 6") << "iPhone OS 8.1 iPhone7,2"
                              << "Apple Inc."
                              << "iPhone OS 8.1"
                              << "Apple iPhone7,2 (6)";
    QTest::newRow("iPad Air 2") << "iPhone OS 8.4.1 iPad5,4"
                                << "Apple Inc."
                                << "iPhone OS 8.4.1"
                                << "Apple iPad5,4 (iPad Air 2)";
    QTest::newRow("unknown identifier") << "iPhone OS 10.2 iPhone9,3"
                                        << "Apple Inc."
                                        << "iPhone OS 10.2"
                                        << "Apple iPhone9,3 ()";
    QTest::newRow("no identifier") << "iPhone OS 8.1"
                                   << "Apple Inc."
                                   << "iPhone OS 8.1"
                                   << "Apple Inc.";
    QTest::newRow("not at the start") << "Simulator iPhone OS 8.1 iPhone7,2"
                                      << "Apple Inc."
                                      << "Simulator iPhone OS 8.1 iPhone7,2"
                                      << "Apple Inc.";
    QTest::newRow("other system") << "Debian GNU/Linux 12"
                                  << "Desktop x86_64"
                                  << "Debian GNU/Linux 12"
                                  << "Desktop x86_64";
}

void TestPiwikTracker::initSetsVisitVariablesFromPlatform() {
    QFETCH(QString, platformOs);
    QFETCH(QString, platformMaker);
    QFETCH(QString, os);
    QFETCH(QString, manufacturer);
    TestPlatform platform;  // no build properties file
    platform.device.os = platformOs;
    platform.device.maker = platformMaker;
    platform.device.version = QStringLiteral("2.1.0");

    PiwikTracker::instance().init();
    PiwikTracker::instance().trackPageView(PiwikConstants::START);

    const auto& sent = platform.http.last();
    QCOMPARE(cvarOf(sent).size(), 3);
    QCOMPARE(cvarValue(sent, "App Version"), "2.1.0");
    QCOMPARE(cvarValue(sent, "OS"), os);
    QCOMPARE(cvarValue(sent, "Manufacturer"), manufacturer);
}

void TestPiwikTracker::buildPropertiesReplaceVisitVariables_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("os");
    QTest::addColumn<QString>("manufacturer");

    QTest::newRow("Nexus 5") << "build.prop"
                             << "Android 4.4.2"
                             << "LGE Nexus 5";
    QTest::newRow("property not found") << "no-manufacturer.prop"
                                        << "Android 13"
                                        << "null Pixel 7";
}

void TestPiwikTracker::buildPropertiesReplaceVisitVariables() {
    QFETCH(QString, fixture);
    QFETCH(QString, os);
    QFETCH(QString, manufacturer);
    TestPlatform platform;
    platform.files.write("/system/build.prop", trackingFixture(fixture));

    PiwikTracker::instance().init();
    PiwikTracker::instance().trackPageView(PiwikConstants::START);

    const auto& sent = platform.http.last();
    QCOMPARE(sent.field("_cvar"),
             QStringLiteral(R"({"1":["App Version", "1.0.0"],"2":["OS", "%1"],)"
                            R"("3":["Manufacturer", "%2"]})")
                 .arg(os, manufacturer));
}

void TestPiwikTracker::customVariablesJson() {
    TestPlatform platform;
    auto& tracker = PiwikTracker::instance();

    QVERIFY(tracker.setCustomVariableVisit({{"a", "b"}, {"c", "d"}}));
    tracker.trackPageView(PiwikConstants::START);
    QCOMPARE(platform.http.last().field("_cvar"), R"({"1":["a", "b"],"2":["c", "d"]})");

    // Quotes and backslashes from a device's texts still give JSON that reads back as sent.
    QVERIFY(tracker.setCustomVariableVisit({{"Manufacturer", R"(ACME "Rocket" \ 3)"}}));
    tracker.trackPageView(PiwikConstants::START);
    QCOMPARE(cvarValue(platform.http.last(), "Manufacturer"), R"(ACME "Rocket" \ 3)");
}

void TestPiwikTracker::moreThanFiveVisitVariablesFail() {
    TestPlatform platform;
    auto& tracker = PiwikTracker::instance();
    const PiwikTracker::Variables five{{"1", "a"}, {"2", "b"}, {"3", "c"}, {"4", "d"}, {"5", "e"}};
    QVERIFY(tracker.setCustomVariableVisit(five));

    QString error;
    QVERIFY(!tracker.setCustomVariableVisit(five + PiwikTracker::Variables{{"6", "f"}}, &error));

    QCOMPARE(error, "Too much vars for visit");
    tracker.trackPageView(PiwikConstants::START);
    QCOMPARE(cvarOf(platform.http.last()).size(), 5);
    QCOMPARE(cvarValue(platform.http.last(), "5"), "e");
}

void TestPiwikTracker::completionAfterTrackerIsGone() {
    TestPlatform platform;
    PiwikTracker::instance().trackPageView(PiwikConstants::START);
    PiwikTracker::instance().trackPageView(PiwikConstants::START);

    restartApp();

    QVERIFY(platform.http.answer("ok"));
    QVERIFY(platform.http.fail());
}

QTEST_GUILESS_MAIN(TestPiwikTracker)
#include "tst_PiwikTracker.moc"
