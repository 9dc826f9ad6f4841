// The highscore without a window, on the test doubles: the answer in the manager (numeric
// order, the score cap, every answer a new list), the screen it opens, its texts and flags,
// and the navigation bar's info button on it.
#include "SignedInFixture.h"
#include "core/Configuration.h"
#include "core/ScreenChrome.h"
#include "duel/DuelRequests.h"
#include "shell/MainNavigation.h"
#include "social/HighscoreManager.h"
#include "social/HighscoreView.h"
#include "social/SocialRequests.h"
#include "tracking/PiwikConstants.h"

#include <QSignalSpy>
#include <QtTest>

using namespace zanfolino;
using namespace zanfolino::test;

namespace {

void highscoreScreens(ViewNavigator& navigator) {
    navigator.registerView<HighscoreView>();
    TestPlatform::standIns({"SettingsView"});
}

struct HighscoreFixture : SignedInFixture {
    HighscoreFixture() : SignedInFixture(highscoreScreens) {}

    HighscoreManager& manager() { return HighscoreManager::instance(); }
    // The highscore asked for and answered with `top50`.
    bool open(const QByteArray& top50, const QByteArray& own = "'totalPlayers':120,'ownRank':3") {
        SocialRequests::instance().getHighscore();
        return reply("players/get/highscore", quoted("{" + own + ",'top50':" + top50 + "}"));
    }
    QList<qint32> ranks() const {
        QList<qint32> list;
        for (const Player* player : HighscoreManager::instance().players()) {
            list.append(player->rank());
        }
        return list;
    }
};

QByteArray entry(const char* rank, const char* score = "10", const char* name = "'x'") {
    return "{'rank':" + QByteArray(rank) + ",'score':" + score + ",'username':" + name +
           ",'player_id':5,'avatar_id':7}";
}

}  // namespace

class HighscoreTest : public QObject {
    Q_OBJECT
private slots:

    void ranksAreOrderedAsNumbers_data() {
        QTest::addColumn<QByteArray>("top50");
        QTest::newRow("10, 2, 1") << "[" + entry("10") + "," + entry("2") + "," + entry("1") + "]";
        QTest::newRow("2, 10, 1") << "[" + entry("2") + "," + entry("10") + "," + entry("1") + "]";
        QTest::newRow("as texts") << "[" + entry("'10'") + "," + entry("'2'") + "," + entry("'1'") +
                                         "]";
    }
    void ranksAreOrderedAsNumbers() {
        QFETCH(QByteArray, top50);
        HighscoreFixture f;
        QVERIFY(f.open(top50));
        QCOMPARE(f.ranks(), (QList<qint32>{1, 2, 10}));
    }

    void aRowCarriesItsPlayer() {
        HighscoreFixture f;
        QVERIFY(
            f.open(quoted("[{'rank':1,'score':'57','username':'Jonas','player_id':'21',"
                          "'avatar_id':7}]")));
        const Player* player = f.manager().players().first();
        QCOMPARE(player->name(), QStringLiteral("Jonas"));
        QCOMPARE(player->id(), 21u);
        QCOMPARE(player->score(), 57);
        QCOMPARE(player->avatar(), QStringLiteral("7"));
        QVERIFY(!player->isFriend());
        QCOMPARE(f.manager().total(), 120u);
        QCOMPARE(f.manager().rank(), 3u);
    }

    void scoresAreCappedAt9999999_data() {
        QTest::addColumn<QByteArray>("score");
        QTest::addColumn<qint32>("shown");
        QTest::newRow("12,345,678") << QByteArray("12345678") << 9999999;
        QTest::newRow("as text") << QByteArray("'12345678'") << 9999999;
        QTest::newRow("beyond 32 bits") << QByteArray("1e12") << 9999999;
        QTest::newRow("the cap itself") << QByteArray("9999999") << 9999999;
        QTest::newRow("below") << QByteArray("9999998") << 9999998;
        QTest::newRow("none") << QByteArray("null") << 0;
    }
    void scoresAreCappedAt9999999() {
        QFETCH(QByteArray, score);
        QFETCH(qint32, shown);
        HighscoreFixture f;
        QVERIFY(f.open("[" + entry("1", score.constData()) + "]"));
        QCOMPARE(f.manager().players().first()->score(), shown);
    }

    // The sound, then the screen; its flags, the page reported and the info button.
    void theAnswerOpensTheScreen() {
        HighscoreFixture f;
        QVERIFY(f.open("[" + entry("1") + "]"));
        QVERIFY(f.navigator().isActive<HighscoreView>());
        QCOMPARE(f.audio.played, QStringList{SignedInFixture::GAME_SOUND});
        auto& chrome = ScreenChrome::instance();
        QVERIFY(chrome.hasNavigation());
        QVERIFY(chrome.hasBack());
        QVERIFY(!chrome.hasSettings());
        QVERIFY(!chrome.hasBanner());
        QVERIFY(chrome.isScrolling());
        QVERIFY(chrome.hasInfo());
        QCOMPARE(f.pages(), QStringList{PiwikConstants::HIGHSCORE});
        auto& view = f.active<HighscoreView>();
        QCOMPARE(view.placeText(), QStringLiteral("Du bist auf Platz 3 von 120 Spielern."));
        QCOMPARE(view.emptyText(), QString());
        QCOMPARE(view.toplist()->count(), 1);

        // Gone with the next change of screen.
        f.navigator().pushView("SettingsView");
        QVERIFY(!chrome.hasInfo());
    }

    void anEmptyListStillShowsPlaceAndTotal() {
        HighscoreFixture f;
        QVERIFY(f.open("[]", "'totalPlayers':1,'ownRank':1"));
        auto& view = f.active<HighscoreView>();
        QCOMPARE(view.toplist()->count(), 0);
        QCOMPARE(view.placeText(), QStringLiteral("Du bist auf Platz 1 von 1 Spieler."));
        QCOMPARE(view.emptyText(), HighscoreView::EMPTY_LIST);
        QVERIFY(f.pages().contains(PiwikConstants::HIGHSCORE));
    }

    void thePlaceText_data() {
        QTest::addColumn<QByteArray>("own");
        QTest::addColumn<QString>("text");
        QTest::newRow("placed") << QByteArray("'totalPlayers':120,'ownRank':3")
                                << "Du bist auf Platz 3 von 120 Spielern.";
        QTest::newRow("alone") << QByteArray("'totalPlayers':1,'ownRank':1")
                               << "Du bist auf Platz 1 von 1 Spieler.";
        QTest::newRow("behind everyone listed")
            << QByteArray("'totalPlayers':5,'ownRank':6")
            << "Du hast noch keinen Platz: 5 Spieler stehen schon in der Bestenliste.";
        QTest::newRow("nobody listed") << QByteArray("'totalPlayers':0,'ownRank':1")
                                       << "Noch steht niemand in der Bestenliste.";
    }
    void thePlaceText() {
        QFETCH(QByteArray, own);
        QFETCH(QString, text);
        HighscoreFixture f;
        QVERIFY(f.open("[]", own));
        QCOMPARE(f.active<HighscoreView>().placeText(), text);
    }

    // Always a new list, also for the same answer; every opening asks anew.
    void everyOpeningFetchesAndAnnouncesANewList() {
        HighscoreFixture f;
        QSignalSpy toplist(&f.manager(), &HighscoreManager::toplistChanged);
        QSignalSpy total(&f.manager(), &HighscoreManager::totalChanged);
        const QByteArray top50 = "[" + entry("1") + "]";
        QVERIFY(f.open(top50));
        const QPointer<Player> first = f.manager().players().first();
        f.navigator().popView();
        QVERIFY(f.open(top50));
        QCOMPARE(toplist.size(), 2);
        QCOMPARE(total.size(), 1);
        QVERIFY(f.manager().players().first() != first);
        QCOMPARE(f.paths(), QStringList(2, "players/get/highscore"));
        // The replaced player goes once the event is over, not while it may still be held.
        QVERIFY(first);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first);
    }

    // A failed request opens nothing; an answer without its place or total neither.
    void noScreenWithoutAUsableAnswer() {
        HighscoreFixture f;
        SocialRequests::instance().getHighscore();
        QVERIFY(f.fail("players/get/highscore", quoted("{'code':99,'message':'kaputt'}"), 500));
        QCOMPARE(f.navigator().names(), QStringList{"StartView"});
        QCOMPARE(f.dialogs().topAlert()->message, QStringLiteral("kaputt"));

        QVERIFY(f.open("[]", "'totalPlayers':120"));
        QCOMPARE(f.navigator().names(), QStringList{"StartView"});
    }

    void aSecondRequestIsDroppedWhileOneWaits() {
        HighscoreFixture f;
        DuelRequests::instance().getGameStatus("g1");  // in flight
        SocialRequests::instance().getHighscore();
        SocialRequests::instance().getHighscore();
        QCOMPARE(f.connector().queue().length(), 1);
    }

    // The explanation of the points, on the highscore only.
    void theInfoButtonExplainsThePoints() {
        HighscoreFixture f;
        MainNavigation::instance().info();
        QVERIFY(f.dialogs().open().isEmpty());
        QVERIFY(f.open("[]"));
        MainNavigation::instance().info();
        const auto* alert = f.dialogs().topAlert();
        QVERIFY(alert != nullptr);
        QCOMPARE(alert->title, QStringLiteral("Wie kannst du Punkte sammeln?"));
        QCOMPARE(alert->message,
                 QStringLiteral("Du erhältst für jede richtige Antwort 1 Punkt.\n\nFür jedes "
                                "gewonnene Spiel erhältst du 10 Punkte.\n\nBei gleichem "
                                "Wissensstand erhält jeder von euch 5 Punkte."));
        QCOMPARE(f.pages(),
                 (QStringList{PiwikConstants::HIGHSCORE, PiwikConstants::HIGHSCORE_INFO}));
    }
};

QTEST_MAIN(HighscoreTest)
#include "tst_highscore.moc"
