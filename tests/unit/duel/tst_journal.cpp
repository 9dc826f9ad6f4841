// The answer journal: its table, the file's bytes, what other writers made of the file, and
// files that cannot be read or written.
#include "JournalCorpus.h"
#include "TestPlatform.h"
#include "duel/CheatBuster.h"
#include "duel/GamesTableCodec.h"
#include "platform/LocalFileStore.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace zanfolino;
using namespace zanfolino::test;

namespace {
QByteArray hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

const QString kFile = QStringLiteral("/memory/zanfolinodata/cheat.buster");
const QString kBadFile = QStringLiteral("/memory/zanfolinodata/cheat.buster.bad");

using Table = QList<GamesTable::Game>;
using Round = GamesTable::Round;

GamesTable tableOf(const Table& games) {
    GamesTable table;
    for (const auto& game : games) {
        table.appendGame(game);
    }
    return table;
}
}  // namespace

class JournalTest : public QObject {
    Q_OBJECT
private slots:
    void theFileHoldsOneAmf3Array_data() {
        QTest::addColumn<Table>("games");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty journal") << Table{} << hex("09 01 01");
        QTest::newRow("a game without rounds: an array without pairs")
            << Table{{"5", false, {}}} << hex("09 01 03 35 09 01 01 01");
        QTest::newRow("a timed-out answer is -1 in four bytes")
            << Table{{"123", false, {Round{17, {3, -1}}}}}
            << hex("09 01 07 31 32 33 09 01 05 31 37 09 05 01 04 03 04 ff ff ff ff 01 01");
        QTest::newRow("a removed game is null") << Table{{"9", true, {}}, {"10", false, {}}}
                                                << hex("09 01 03 39 01 05 31 30 09 01 01 01");
        // The second "17" is written as a reference to the first.
        QTest::newRow("a repeated round id")
            << Table{{"1", false, {Round{17, {1}}}}, {"2", false, {Round{17, {2}}}}}
            << hex("09 01 03 31 09 01 05 31 37 09 03 01 04 01 01 03 32 09 01 02 09 03 01 04 02 01 "
                   "01");
    }
    void theFileHoldsOneAmf3Array() {
        QFETCH(Table, games);
        QFETCH(QByteArray, bytes);
        const GamesTable table = tableOf(games);
        const QByteArray encoded = GamesTableCodec::encode(table);
        keepForCorpus(encoded);
        QCOMPARE(encoded.toHex(' '), bytes.toHex(' '));
        const auto decoded = GamesTableCodec::decode(encoded);
        QVERIFY(decoded);
        QVERIFY(decoded->complete);
        QCOMPARE(decoded->table.games(), table.games());
    }

    // What other AMF3 writers make of the same table.
    void otherWritersFormsAreRead_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Table>("games");
        QTest::newRow("round id 0 at dense position 0")
            << hex("09 01 03 37 09 03 01 09 03 01 04 02 01")
            << Table{{"7", false, {Round{0, {2}}}}};
        QTest::newRow("games at dense positions")
            << hex("09 05 01 01 09 01 01") << Table{{"0", true, {}}, {"1", false, {}}};
        QTest::newRow("doubles for the answers")
            << hex("09 01 03 37 09 01 03 34 09 05 01 05 40 08 00 00 00 00 00 00 05 bf f0 00 00 00 "
                   "00 00 00 01 01")
            << Table{{"7", false, {Round{4, {3, -1}}}}};
        QTest::newRow("a key by string reference")
            << hex("09 01 03 31 09 01 03 35 09 03 01 04 01 01 03 32 09 01 00 09 03 01 04 04 01 01")
            << Table{{"1", false, {Round{5, {1}}}}, {"2", false, {Round{1, {4}}}}};
        QTest::newRow("one round table by object reference")
            << hex("09 01 03 31 09 01 03 35 09 03 01 04 01 01 03 32 09 02 01")
            << Table{{"1", false, {Round{5, {1}}}}, {"2", false, {Round{5, {1}}}}};
        QTest::newRow("undefined for a removed game")
            << hex("09 01 03 38 00 01") << Table{{"8", true, {}}};
        QTest::newRow("answers keyed by position")
            << hex("09 01 03 37 09 01 03 34 09 01 03 31 04 02 03 30 04 01 01 01 01")
            << Table{{"7", false, {Round{4, {1, 2}}}}};
    }
    void otherWritersFormsAreRead() {
        QFETCH(QByteArray, bytes);
        QFETCH(Table, games);
        keepForCorpus(bytes);
        const auto decoded = GamesTableCodec::decode(bytes);
        QVERIFY(decoded);
        QVERIFY(decoded->complete);
        QCOMPARE(decoded->table.games(), games);
    }

    // Entries that are no journal's are left out; the rest is used.
    void partsThatAreNoJournalsAreLeftOut_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Table>("games");
        QTest::newRow("a game that is a number")
            << hex("09 01 03 31 04 05 03 32 09 01 01 01") << Table{{"2", false, {}}};
        QTest::newRow("a round key that is no id")
            << hex("09 01 03 31 09 01 03 78 09 01 01 03 35 09 03 01 04 02 01 01")
            << Table{{"1", false, {Round{5, {2}}}}};
        QTest::newRow("an answer that is no number: the answers before it")
            << hex("09 01 03 31 09 01 03 35 09 07 01 04 01 06 03 61 04 03 01 01")
            << Table{{"1", false, {Round{5, {1}}}}};
        QTest::newRow("a fraction")
            << hex("09 01 03 31 09 01 03 35 09 03 01 05 3f f8 00 00 00 00 00 00 01 01")
            << Table{{"1", false, {Round{5, {}}}}};
        QTest::newRow("bytes after the table")
            << hex("09 01 03 31 01 01 ff") << Table{{"1", true, {}}};
    }
    void partsThatAreNoJournalsAreLeftOut() {
        QFETCH(QByteArray, bytes);
        QFETCH(Table, games);
        keepForCorpus(bytes);
        const auto decoded = GamesTableCodec::decode(bytes);
        QVERIFY(decoded);
        QVERIFY(!decoded->complete);
        QCOMPARE(decoded->table.games(), games);
    }

    void everyCutOfAFileIsRefused() {
        const QByteArray whole = GamesTableCodec::encode(
            tableOf({{"123", false, {Round{17, {3, -1, 2}}, Round{18, {}}}}, {"9", true, {}}}));
        for (qsizetype length = 0; length < whole.size(); ++length) {
            QVERIFY2(!GamesTableCodec::decode(whole.left(length)),
                     qPrintable(QString::number(length)));
        }
    }

    void tableOperations() {
        TestPlatform p;
        auto& journal = CheatBuster::instance();
        QVERIFY(journal.addGame("g1"));
        QVERIFY(!journal.addGame("g1"));
        QVERIFY(!journal.addGame(""));  // would end the table in the file
        QVERIFY(journal.addRound("g1", 11));
        QVERIFY(!journal.addRound("g1", 11));
        QCOMPARE(p.files.writes(), 0);  // adding games and rounds writes nothing
        journal.addAnswer("g1", 11, 2);
        QCOMPARE(p.files.writes(), 1);
        QList<qint32> copy = journal.round("g1", 11);
        copy.append(4);
        QCOMPARE(journal.round("g1", 11), QList<qint32>{2});
        journal.removeGame("g1");
        QCOMPARE(*p.files.read(kFile), hex("09 01 05 67 31 01 01"));
        QVERIFY(journal.round("g1", 11).isEmpty());
        QVERIFY(journal.addGame("g1"));  // a fresh, empty round table
        QVERIFY(journal.addRound("g1", 11));
    }

    void theJournalIsReadWhenFirstUsed() {
        TestPlatform p;
        p.files.write(kFile, hex("09 01 05 67 31 09 01 05 31 31 09 03 01 04 03 01 01"));
        QCOMPARE(CheatBuster::instance().round("g1", 11), QList<qint32>{3});
        QVERIFY(!CheatBuster::instance().addRound("g1", 11));
        QVERIFY(!p.files.exists(kBadFile));
    }

    void anUnreadableFileIsMovedAsideAndTheJournalStartsEmpty() {
        TestPlatform p;
        p.files.write(kBadFile, "an older one");
        const QByteArray broken = hex("09 01 05 67 31 09 01 05 31 31 09 03");
        p.files.write(kFile, broken);
        auto& journal = CheatBuster::instance();
        QVERIFY(journal.table().isEmpty());
        QCOMPARE(*p.files.read(kBadFile), broken);  // one kept: the latest
        QVERIFY(!p.files.exists(kFile));
        journal.addAnswer("g2", 5, 1);
        QCOMPARE(*p.files.read(kBadFile), broken);
        QCOMPARE(journal.round("g2", 5), QList<qint32>{1});
    }

    void aPartlyReadableFileIsUsedAndKeptAside() {
        TestPlatform p;
        const QByteArray bytes = hex("09 01 03 31 04 05 03 32 09 01 03 35 09 03 01 04 02 01 01");
        p.files.write(kFile, bytes);
        QCOMPARE(CheatBuster::instance().round("2", 5), QList<qint32>{2});
        QCOMPARE(*p.files.read(kBadFile), bytes);
    }

    void aFailedSaveKeepsTheOldFileAndIsDoneAgainAtTheNextSave() {
        TestPlatform p;
        auto& journal = CheatBuster::instance();
        journal.addAnswer("g", 1, 3);
        const QByteArray first = *p.files.read(kFile);
        p.files.setFailWrites(true);
        journal.addAnswer("g", 1, -1);
        QVERIFY(!journal.isSaved());
        QCOMPARE(*p.files.read(kFile), first);
        QCOMPARE(journal.round("g", 1), (QList<qint32>{3, -1}));
        p.files.setFailWrites(false);
        journal.addAnswer("g", 1, 2);
        QVERIFY(journal.isSaved());
        QCOMPARE(GamesTableCodec::decode(*p.files.read(kFile))->table.round("g", 1),
                 (QList<qint32>{3, -1, 2}));
    }

    // Through the disk: the file is replaced whole, and a new run reads what the last one
    // wrote.
    void aNewRunReadsTheFileTheLastOneWrote() {
        QTemporaryDir dir;
        LocalFileStore disk(dir.path());
        {
            TestPlatform p;
            p.platform().files = &disk;
            CheatBuster::instance().addGame("g");
            CheatBuster::instance().addAnswer("g", 7, 4);
            CheatBuster::instance().addAnswer("g", 7, -1);
        }
        const QString path = dir.filePath("zanfolinodata/cheat.buster");
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        keepForCorpus(bytes);
        QCOMPARE(bytes, hex("09 01 03 67 09 01 03 37 09 05 01 04 04 04 ff ff ff ff 01 01"));
        // Only the journal is in the folder: no temporary file was left behind.
        QCOMPARE(QDir(dir.filePath("zanfolinodata")).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"cheat.buster"});
        TestPlatform p;
        p.platform().files = &disk;
        QCOMPARE(CheatBuster::instance().round("g", 7), (QList<qint32>{4, -1}));
    }
};

QTEST_GUILESS_MAIN(JournalTest)
#include "tst_journal.moc"
