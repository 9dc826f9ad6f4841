#include "net/AnswerReader.h"

#include <QJsonDocument>
#include <QtTest>

using namespace zanfolino;

namespace {
// One JSON value written with single quotes.
QJsonValue value(const char* text) {
    const QByteArray json = '[' + QByteArray(text).replace('\'', '"') + ']';
    return QJsonDocument::fromJson(json).array().at(0);
}
AnswerReader answer(const char* text) {
    return AnswerReader(value(text));
}
bool missingField(const std::function<void()>& read) {
    try {
        read();
    } catch (const AnswerFieldMissing&) {
        return true;
    }
    return false;
}
}  // namespace

class AnswerReaderTest : public QObject {
    Q_OBJECT
private slots:
    // Every rule over the same values: the service writes numbers as numbers or as texts.
    void rules_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QVariant>("integer");  // invalid: none
        QTest::addColumn<int>("leading");
        QTest::addColumn<quint32>("id");
        QTest::addColumn<quint32>("stored");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<QVariant>("number");  // invalid: none
        QTest::addColumn<quint32>("wrapped");  // uint32(); int32() is the same bits
        QTest::addColumn<bool>("numberFlag");
        const QVariant none;
        const auto row = [](const char* json) -> QTestData& {
            return QTest::newRow(json) << QString(json);
        };
        // clang-format off
        //                                  integer              leading  id           stored       text            flag     number                    wrapped         numberFlag
        row("401")                << QVariant(401)              << 401 << 401u        << 401u        << "401"           << false << QVariant(401.0)        << 401u         << true;
        row("'401'")              << QVariant(401)              << 401 << 401u        << 401u        << "401"           << false << QVariant(401.0)        << 401u         << true;
        row("' 42 '")             << QVariant(42)               << 42  << 42u         << 42u         << " 42 "          << false << QVariant(42.0)         << 42u          << true;
        row("'20s'")              << none                       << 20  << 20u         << 0u          << "20s"           << false << none                   << 0u           << false;
        row("'-3'")               << QVariant(-3)               << -3  << 0u          << 0u          << "-3"            << false << QVariant(-3.0)         << 4294967293u  << true;
        row("'+5'")               << QVariant(5)                << 5   << 0u          << 5u          << "+5"            << false << QVariant(5.0)          << 5u           << true;
        row("-2")                 << QVariant(-2)               << -2  << 0u          << 0u          << "-2"            << false << QVariant(-2.0)         << 4294967294u  << true;
        row("15.7")               << QVariant(15)               << 0   << 15u         << 15u         << "15.7"          << false << QVariant(15.7)         << 15u          << true;
        row("0.1")                << QVariant(0)                << 0   << 0u          << 0u          << "0.1"           << false << QVariant(0.1)          << 0u           << true;
        row("'12.5'")             << none                       << 12  << 12u         << 12u         << "12.5"          << false << QVariant(12.5)         << 12u          << true;
        row("'1e3'")              << none                       << 1   << 1u          << 1000u       << "1e3"           << false << QVariant(1000.0)       << 1000u        << true;
        row("3000000000")         << QVariant(3000000000LL)     << 0   << 3000000000u << 3000000000u << "3000000000"    << false << QVariant(3e9)          << 3000000000u  << true;
        row("'4294967295'")       << QVariant(4294967295LL)     << 0   << 4294967295u << 4294967295u << "4294967295"    << false << QVariant(4294967295.0) << 4294967295u  << true;
        row("4294967296")         << QVariant(4294967296LL)     << 0   << 0u          << 0u          << "4294967296"    << false << QVariant(4294967296.0) << 0u           << true;
        row("'4294967296x'")      << none                       << 0   << 0u          << 0u          << "4294967296x"   << false << none                   << 0u           << false;
        row("1e300")              << none                       << 0   << 0u          << 0u          << "1e+300"        << false << QVariant(1e300)        << 0u           << true;
        row("'abc'")              << none                       << 0   << 0u          << 0u          << "abc"           << false << none                   << 0u           << false;
        row("''")                 << none                       << 0   << 0u          << 0u          << ""              << false << none                   << 0u           << false;
        row("true")               << none                       << 0   << 0u          << 1u          << "true"          << true  << none                   << 0u           << true;
        row("'true'")             << none                       << 0   << 0u          << 0u          << "true"          << true  << none                   << 0u           << true;
        row("false")              << none                       << 0   << 0u          << 0u          << "false"         << false << none                   << 0u           << false;
        row("null")               << none                       << 0   << 0u          << 0u          << ""              << false << none                   << 0u           << false;
        row("[7]")                << none                       << 0   << 0u          << 0u          << ""              << false << none                   << 0u           << false;
        row("{'a':7}")            << none                       << 0   << 0u          << 0u          << ""              << false << none                   << 0u           << false;
        // clang-format on
    }
    void rules() {
        QFETCH(QString, json);
        QFETCH(QVariant, integer);
        QFETCH(int, leading);
        QFETCH(quint32, id);
        QFETCH(quint32, stored);
        QFETCH(QString, text);
        QFETCH(bool, flag);
        QFETCH(QVariant, number);
        QFETCH(quint32, wrapped);
        QFETCH(bool, numberFlag);
        const AnswerField field(value(json.toUtf8().constData()));
        const auto read = field.integer();
        QCOMPARE(read.has_value(), integer.isValid());
        if (read) {
            QCOMPARE(*read, integer.toLongLong());
        }
        QCOMPARE(field.leadingInteger(), leading);
        QCOMPARE(field.id(), id);
        QCOMPARE(field.storedNumber(), stored);
        QCOMPARE(field.text(), text);
        QCOMPARE(field.flag(), flag);
        const auto numberRead = field.number();
        QCOMPARE(numberRead.has_value(), number.isValid());
        if (numberRead) {
            QCOMPARE(*numberRead, number.toDouble());
        }
        QCOMPARE(field.uint32(), wrapped);
        QCOMPARE(field.int32(), static_cast<qint32>(wrapped));
        QCOMPARE(field.numberFlag(), numberFlag);
    }

    void requiredAndOptionalFields() {
        const AnswerReader object = answer("{'a':1,'n':null,'t':'','o':{'b':2},'l':[1,2]}");
        QCOMPARE(object.required("a").integer(), std::optional<qint64>(1));
        QVERIFY(missingField([&] { object.required("absent"); }));
        QVERIFY(missingField([&] { object.required("n"); }));  // null counts as missing
        QVERIFY(object.optional("absent").isMissing());
        QVERIFY(object.optional("n").isMissing());
        QVERIFY(object.optional("t").isEmpty());
        QVERIFY(!object.optional("t").isMissing());
        QVERIFY(!object.optional("a").isEmpty());
        QCOMPARE(object.required("o").object().required("b").id(), 2u);
        QVERIFY(missingField([&] { object.required("a").object(); }));
        QCOMPARE(object.optional("l").list().size(), 2);
        QVERIFY(object.optional("a").list().isEmpty());
        QVERIFY(object.optional("absent").list().isEmpty());
        try {
            object.required("gone");
            QFAIL("no exception");
        } catch (const AnswerFieldMissing& missing) {
            QCOMPARE(QString::fromUtf8(missing.what()), QStringLiteral("gone"));
        }
    }

    void anAnswerThatIsNoObjectHasNoFields() {
        const AnswerReader list = answer("[{'a':1}]");
        QVERIFY(missingField([&] { list.object(); }));
        QVERIFY(missingField([&] { list.required("a"); }));
        QVERIFY(list.optional("a").isMissing());
        QVERIFY(!missingField([&] { answer("{}").object(); }));
        QCOMPARE(list.jsonList().size(), 1);
        QVERIFY(missingField([&] { list.jsonObject(); }));
        QVERIFY(missingField([&] { answer("{}").jsonList(); }));
        QCOMPARE(answer("{'a':1}").jsonObject().value("a").toInt(), 1);
    }

    void recordsAreTheObjectsOfAList() {
        const QVariantList records = answer("[1,{'a':1},'x',null,{'b':'2'}]").records();
        QCOMPARE(records.size(), 2);
        QCOMPARE(records.at(0).toMap().value("a").toInt(), 1);
        QCOMPARE(records.at(1).toMap().value("b").toString(), QStringLiteral("2"));
        QVERIFY(answer("{'a':1}").records().isEmpty());
    }
};

QTEST_GUILESS_MAIN(AnswerReaderTest)
#include "tst_answerreader.moc"
