// The choice of a round's category: the screen's flags, its four buttons and their tap.
#include "DuelScreensFixture.h"
#include "core/ScreenChrome.h"
#include "duel/CategoryManager.h"
#include "tracking/PiwikConstants.h"

#include <QtTest>

using namespace zanfolino;
using namespace zanfolino::test;

namespace {
// The random categories answer with these names (ids from 21 on).
QByteArray offered(const QStringList& names) {
    QJsonArray entries;
    for (qsizetype i = 0; i < names.size(); ++i) {
        entries.append(QJsonObject{{"categorie_id", static_cast<int>(21 + i)},
                                   {"name", names.at(i)},
                                   {"photo_id", static_cast<int>(i + 1)},
                                   {"sponsorname", "Acme"},
                                   {"sponsorphoto_id", 3}});
    }
    return QJsonDocument(entries).toJson(QJsonDocument::Compact);
}

// The player's round 2 of game g1 has no category: a tap on it, and these categories offered.
CategorySelectionView& choose(DuelScreensFixture& f, const QStringList& names) {
    GameSummaryView& summary =
        f.openSummary(gameStatus(DuelFixture::ME, {{5, 0, 1, 2, {1, 0, 0}, {1, 1, 0}},
                                                   {-1, DuelFixture::ME, -1, -1, {}, {}}}));
    summary.overview(1)->tap();
    if (!f.reply("categories/get/random", offered(names))) {
        qFatal("no random categories asked for");
    }
    return f.active<CategorySelectionView>();
}
}  // namespace

class CategorySelectionTest : public QObject {
    Q_OBJECT
private slots:
    void theScreenShowsTheOfferedCategories() {
        DuelScreensFixture f;
        CategorySelectionView& screen = choose(f, {"Sport", "Musik", "Kunst", "Natur"});
        QCOMPARE(f.navigator().names(),
                 (QStringList{"StartView", "GameSummaryView", "CategorySelectionView"}));
        auto& chrome = ScreenChrome::instance();
        QVERIFY(!chrome.hasNavigation());
        QVERIFY(!chrome.hasBack());
        QVERIFY(!chrome.hasSettings());
        QVERIFY(!chrome.hasBanner());
        QVERIFY(!chrome.isScrolling());
        QCOMPARE(f.pageViews(PiwikConstants::DUEL_CATEGORY), 1);
        QCOMPARE(f.audio.played, (QStringList{GAME_SOUND, GAME_SOUND}));
        QCOMPARE(screen.buttons()->rowCount(), 4);
        const QStringList names{"Sport", "Musik", "Kunst", "Natur"};
        const QStringList positions{"top", "top", "", ""};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(screen.button(i)->category(), CategoryManager::instance().get(21 + i));
            QCOMPARE(screen.button(i)->category()->name(), names.at(i));
            QCOMPARE(screen.button(i)->position(), positions.at(i));
        }
    }

    void fewerOrMoreCategoriesThanButtons_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("filled");
        QTest::newRow("two") << QStringList{"Sport", "Musik"} << 2;
        QTest::newRow("none") << QStringList{} << 0;
        QTest::newRow("six: the first four") << QStringList{"A", "B", "C", "D", "E", "F"} << 4;
    }
    void fewerOrMoreCategoriesThanButtons() {
        QFETCH(QStringList, names);
        QFETCH(int, filled);
        DuelScreensFixture f;
        CategorySelectionView& screen = choose(f, names);
        for (int i = 0; i < CategorySelectionView::BUTTONS; ++i) {
            QCOMPARE(screen.button(i)->category() != nullptr, i < filled);
        }
        f.newPaths();
        screen.button(3)->tap();
        QCOMPARE(f.newPaths().isEmpty(), filled < 4);  // an empty button starts nothing
    }

    // The tap starts the active duel's round in the category and reports the category's name.
    void aTapStartsTheRound() {
        DuelScreensFixture f;
        CategorySelectionView& screen = choose(f, {"Sport", "Film & Fernsehen", "Kunst", "Natur"});
        f.newPaths();
        screen.button(1)->tap();
        const auto* sent = f.inFlight();
        QCOMPARE(sent->path(), QStringLiteral("/apiv2/rounds/do/startround"));
        QCOMPARE(sent->field("game_id"), QStringLiteral("g1"));
        QCOMPARE(sent->field("categorie_id"), QStringLiteral("22"));
        QCOMPARE(f.pageViews(PiwikConstants::DUEL_PLAY_CATEGORY + "Film & Fernsehen"), 1);
        QCOMPARE(f.pageViews(PiwikConstants::DUEL_PLAY_CATEGORY + "Sport"), 0);
    }
};

QTEST_MAIN(CategorySelectionTest)
#include "tst_categoryselection.moc"
