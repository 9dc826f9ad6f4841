#include "net/RequestSigner.h"

#include <QtTest>

using namespace zanfolino;

namespace {
const QByteArray kSecret = "TestSecret0123456789TestSecret0123456789TestSecret0123456789";
}

class SigningTest : public QObject {
    Q_OBJECT
private slots:
    void signedTextOrdersByCharacterCodes_data() {
        QTest::addColumn<QVariantMap>("fields");
        QTest::addColumn<QString>("text");
        QTest::newRow("avatar change") << QVariantMap{{"newAvatarId", 7},
                                                      {"timestamp", qint64{1500000000000}},
                                                      {"app_id", "2"}}
                                       << "2 7 1500000000000";
        QTest::newRow("challenge answer") << QVariantMap{{"game_id", 123},
                                                         {"accept", true},
                                                         {"timestamp", qint64{1500000000000}},
                                                         {"app_id", "2"}}
                                          << "true 2 123 1500000000000";
        // digits < capitals < "_" < small letters
        QTest::newRow("character codes")
            << QVariantMap{{"a", "s"}, {"_u", "u"}, {"Z", "c"}, {"1x", "d"}, {"B", "b"}}
            << "d b c u s";
        QTest::newRow("empty text gives two spaces")
            << QVariantMap{{"a", "x"}, {"b", ""}, {"c", "y"}} << "x  y";
        QTest::newRow("booleans and numbers")
            << QVariantMap{{"a", false}, {"b", -12}, {"c", qint64{9007199254740993}}}
            << "false -12 9007199254740993";
        QTest::newRow("hash itself is not signed")
            << QVariantMap{{"a", "1"}, {"hash", "zz"}} << "1";
    }
    void signedTextOrdersByCharacterCodes() {
        QFETCH(QVariantMap, fields);
        QFETCH(QString, text);
        QCOMPARE(RequestSigner::signedText(fields), text);
    }

    // Numbers that are not whole integers are written as a JavaScript client writes them
    // (the expected texts are what String(x) gives in JavaScript).
    void numbersAreWrittenAsJavaScriptDoes_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("a tenth") << 0.1 << "0.1";
        QTest::newRow("sum of tenths") << 0.1 + 0.2 << "0.30000000000000004";
        QTest::newRow("negative") << -2.5 << "-2.5";
        QTest::newRow("whole") << 100.0 << "100";
        QTest::newRow("milliseconds") << 1500000000000.0 << "1500000000000";
        QTest::newRow("big but no exponent") << 123456789012345680000.0 << "123456789012345680000";
        QTest::newRow("from 1e21 on") << 1e21 << "1e+21";
        QTest::newRow("exponent with fraction") << 1.5e300 << "1.5e+300";
        QTest::newRow("largest") << 1.7976931348623157e308 << "1.7976931348623157e+308";
        QTest::newRow("a millionth") << 0.000001 << "0.000001";
        QTest::newRow("below a millionth") << 1.2e-7 << "1.2e-7";
        QTest::newRow("smallest") << 5e-324 << "5e-324";
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("not a number") << std::nan("") << "NaN";
        QTest::newRow("infinity") << -HUGE_VAL << "-Infinity";
    }
    void numbersAreWrittenAsJavaScriptDoes() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(RequestSigner::valueText(value), text);
        QCOMPARE(RequestSigner::signedText({{"a", value}}), text);
    }

    // Expected hashes computed independently: printf '%s' TEXT | openssl dgst -sha256 -hmac KEY
    void signsTheWorkedExamples_data() {
        QTest::addColumn<QVariantMap>("fields");
        QTest::addColumn<QString>("hash");
        QTest::newRow("avatar change")
            << QVariantMap{{"newAvatarId", 7}}
            << "459e7cbb6fdba6c9b3a02d1c965044165c36b8a7d2ff68d7d3bbbb4c588c3450";
        QTest::newRow("challenge answer")
            << QVariantMap{{"game_id", "123"}, {"accept", true}}
            << "44678fdff3762a1c95a4bf33d10e4d7ceafde570bdfaad0d783a3a6a8a322198";
        QTest::newRow("utf-8 and an empty value")
            << QVariantMap{{"a", QString::fromUtf8("Grüße")}, {"aa", ""}}
            << "bc723f61d693cd2536162f20e4dbc97fb3a28cee1b8f6d7969c91126430e89b5";
    }
    void signsTheWorkedExamples() {
        QFETCH(QVariantMap, fields);
        QFETCH(QString, hash);
        RequestSigner::sign(fields, 1500000000000, kSecret);
        QCOMPARE(fields.value("timestamp").toLongLong(), 1500000000000);
        QCOMPARE(fields.value("app_id").toString(), QStringLiteral("2"));
        QCOMPARE(fields.value("hash").toString(), hash);
    }

    void changingANameOrValueBreaksTheHash() {
        QVariantMap fields{{"game_id", "123"}, {"accept", true}};
        RequestSigner::sign(fields, 1500000000000, kSecret);
        const QString hash = fields.value("hash").toString();
        QVariantMap value = fields;
        value["accept"] = false;
        QVariantMap renamed = fields;
        renamed.insert("zaccept", renamed.take("accept"));
        QVERIFY(RequestSigner::hash(RequestSigner::signedText(value), kSecret) != hash);
        // A renamed field changes the order of the values, hence the text.
        QVERIFY(RequestSigner::signedText(renamed) != RequestSigner::signedText(fields));
    }

    void formEncodingEscapesEverythingButUnreserved() {
        const QByteArray body = formEncode({{"q", "a+b c&d=ü"}, {"x", true}});
        QCOMPARE(body, QByteArray("q=a%2Bb%20c%26d%3D%C3%BC&x=true"));
    }
};

QTEST_GUILESS_MAIN(SigningTest)
#include "tst_signing.moc"
