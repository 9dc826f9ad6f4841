// The AMF3 reader and writer: the byte forms, what other writers make of the same values,
// and inputs built to exhaust a reader.
#include "duel/Amf3Reader.h"
#include "duel/Amf3Writer.h"

#include <QtTest>

using namespace zanfolino;

namespace {
QByteArray hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

std::optional<Amf3Value> readAll(const QByteArray& bytes) {
    Amf3Reader reader(bytes);
    auto value = reader.read();
    if (value && !reader.atEnd()) {
        return std::nullopt;
    }
    return value;
}
}  // namespace

class Amf3Test : public QObject {
    Q_OBJECT
private slots:
    void integersTakeTheirShortest29BitForm_data() {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("0") << qint64{0} << hex("04 00");
        QTest::newRow("127") << qint64{127} << hex("04 7f");
        QTest::newRow("128") << qint64{128} << hex("04 81 00");
        QTest::newRow("16383") << qint64{16383} << hex("04 ff 7f");
        QTest::newRow("16384") << qint64{16384} << hex("04 81 80 00");
        QTest::newRow("2097151") << qint64{2097151} << hex("04 ff ff 7f");
        QTest::newRow("2097152") << qint64{2097152} << hex("04 80 c0 80 00");
        QTest::newRow("largest") << qint64{268435455} << hex("04 bf ff ff ff");
        QTest::newRow("-1") << qint64{-1} << hex("04 ff ff ff ff");
        QTest::newRow("smallest") << qint64{-268435456} << hex("04 c0 80 80 00");
        QTest::newRow("above: a double") << qint64{268435456} << hex("05 41 b0 00 00 00 00 00 00");
        QTest::newRow("below: a double") << qint64{-268435457} << hex("05 c1 b0 00 00 01 00 00 00");
    }
    void integersTakeTheirShortest29BitForm() {
        QFETCH(qint64, value);
        QFETCH(QByteArray, bytes);
        Amf3Writer out;
        out.writeInteger(value);
        QCOMPARE(out.bytes().toHex(' '), bytes.toHex(' '));
        const auto read = readAll(bytes);
        QVERIFY(read);
        if (read->type == Amf3Value::Type::Integer) {
            QCOMPARE(qint64{read->integer}, value);
        } else {
            QCOMPARE(read->type, Amf3Value::Type::Double);
            QCOMPARE(read->number, static_cast<double>(value));
        }
    }

    void everyKindRoundTrips() {
        Amf3Writer out;
        out.beginArray(2);  // object 0
        out.writeKey(u"name");
        out.writeString(u"Zürich");
        out.writeKey(u"none");
        out.writeNull();
        out.writeKey(u"again");
        out.writeString(u"name");  // a reference to the key written first
        out.endAssociative();
        out.writeBool(true);
        out.beginArray(0);  // object 1
        out.writeKey(u"x");
        out.writeDouble(1.5);
        out.endAssociative();
        out.writeArrayReference(1);
        out.writeBool(false);
        const QByteArray bytes = out.bytes();
        QCOMPARE(bytes.toHex(' '),
                 hex("09 05 09 6e 61 6d 65 06 0f 5a c3 bc 72 69 63 68 09 6e 6f 6e 65 01 0b 61 67 "
                     "61 69 6e 06 00 01 03 09 01 03 78 05 3f f8 00 00 00 00 00 00 01 09 02 02")
                     .toHex(' '));

        Amf3Reader reader(bytes);
        const auto outer = reader.read();
        QVERIFY(outer && outer->isArray());
        QCOMPARE(outer->array->associative.size(), 3);
        QCOMPARE(outer->array->associative.at(0).first, QStringLiteral("name"));
        QCOMPARE(outer->array->associative.at(0).second.text, QStringLiteral("Zürich"));
        QVERIFY(outer->array->associative.at(1).second.isNull());
        QCOMPARE(outer->array->associative.at(2).second.text, QStringLiteral("name"));
        QCOMPARE(outer->array->dense.size(), 2);
        QCOMPARE(outer->array->dense.at(0).type, Amf3Value::Type::True);
        const auto& inner = outer->array->dense.at(1);
        QVERIFY(inner.isArray());
        QCOMPARE(inner.array->associative.at(0).second.number, 1.5);
        const auto reference = reader.read();
        QVERIFY(reference && reference->isArray());
        QCOMPARE(reference->array, inner.array);  // the same array, not a copy
        QCOMPARE(reader.read()->type, Amf3Value::Type::False);
        QVERIFY(reader.atEnd());
    }

    void theEmptyStringIsNeverAReference() {
        Amf3Writer out;
        out.writeString(u"");
        out.writeString(u"");
        out.writeString(u"a");
        out.writeString(u"a");
        QCOMPARE(out.bytes(), hex("06 01 06 01 06 03 61 06 00"));
        Amf3Reader reader(out.bytes());
        for (const char* expected : {"", "", "a", "a"}) {
            const auto value = reader.read();
            QVERIFY(value);
            QCOMPARE(value->text, QString::fromLatin1(expected));
        }
    }

    // Inputs a reader must refuse, quickly and without growing: each row is read whole.
    void hostileInputIsRefused_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("nothing") << QByteArray();
        QTest::newRow("unknown marker: an object") << hex("0a 0b 01 01");
        QTest::newRow("date") << hex("08 01 00 00 00 00 00 00 00 00");
        QTest::newRow("integer cut short") << hex("04 ff ff");
        QTest::newRow("double cut short") << hex("05 3f f8 00");
        QTest::newRow("string longer than the input") << hex("06 ff ff ff ff 61");
        QTest::newRow("string reference to nothing") << hex("06 02");
        QTest::newRow("dense part longer than the input") << hex("09 ff ff ff ff 01 04 01");
        QTest::newRow("array without its end") << hex("09 01 03 61 04 01");
        QTest::newRow("object reference to nothing") << hex("09 01 03 61 09 04 01");
        QTest::newRow("an array inside itself") << hex("09 03 01 09 00");
        QByteArray deep;
        for (int i = 0; i < 100; ++i) {
            deep += hex("09 03 01");
        }
        deep += hex("01");
        QTest::newRow("nested 100 deep") << deep;
        // Each array holds the one before it twice: 40 of them stand for 2^40 values.
        QByteArray doubling = hex("09 51 01 09 05 01 04 01 04 01");
        for (int level = 1; level < 40; ++level) {
            const char ref = static_cast<char>(level << 1);
            doubling += hex("09 05 01 09") + ref + hex("09") + ref;
        }
        QTest::newRow("references doubling 40 times") << doubling;
    }
    void hostileInputIsRefused() {
        QFETCH(QByteArray, bytes);
        Amf3Reader reader(bytes);
        QVERIFY(!reader.read());
    }

    void depthAndSizeWithinTheLimitsAreRead() {
        QByteArray nested;
        for (int i = 0; i < 31; ++i) {
            nested += hex("09 03 01");
        }
        nested += hex("01");
        QVERIFY(readAll(nested));
        // Ten doublings: 2^10 values through references stay well inside the limit.
        QByteArray doubling = hex("09 15 01 09 05 01 04 01 04 01");
        for (int level = 1; level < 10; ++level) {
            const char ref = static_cast<char>(level << 1);
            doubling += hex("09 05 01 09") + ref + hex("09") + ref;
        }
        QVERIFY(readAll(doubling));
    }
};

QTEST_GUILESS_MAIN(Amf3Test)
#include "tst_amf3.moc"
