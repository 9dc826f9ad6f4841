// The pages of the new game, search, highscore and learn screens in the main window, at the
// reference size 640 × 1136 and in a 480 × 854 window: taps and keys reach their screens (the
// remove symbol never starts a duel, one Enter is one search), and no text is cut off, leaves
// the window at the side or lies over another, with long names and the empty lists. With
// ZANFOLINO_SHOTS naming a folder, the test keeps its pictures.
#include "PageHost.h"
#include "PageLayoutCheck.h"
#include "SignedInFixture.h"
#include "account/AccountRequests.h"
#include "account/Player.h"
#include "core/Configuration.h"
#include "core/DialogManager.h"
#include "learn/LearnView.h"
#include "media/AvatarProvider.h"
#include "shell/Screens.h"
#include "social/HighscoreView.h"
#include "social/NewGameView.h"
#include "social/SearchView.h"
#include "social/SocialRequests.h"

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace zanfolino;
using namespace zanfolino::test;

namespace {

// The game service's own avatars into the cache, when the sources are at hand.
void putAvatars(TestPlatform& platform) {
    const QDir pictures(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../server/content/pictures"));
    auto& cache = AvatarProvider::instance();
    cache.init();
    for (int id = 1; id <= 12; ++id) {
        QFile source(pictures.filePath(QStringLiteral("avatars/%1.png").arg(id)));
        if (source.open(QIODevice::ReadOnly)) {
            platform.files.write(QDir(cache.folder()).filePath(QStringLiteral("%1.png").arg(id)),
                                 source.readAll());
        }
    }
    cache.loadFiles();
    do {
        ImageProvider::decoderPool().waitForDone();
        QCoreApplication::sendPostedEvents();
    } while (ImageProvider::decoderPool().activeThreadCount() > 0);
}

void allScreens(ViewNavigator& navigator) {
    registerScreens(navigator);
}

const QByteArray kFriends = quoted(
    "[{'player_id':7,'username':'Anna','avatar_id':'3'},"
    "{'player_id':9,'username':'Bea_Sommerfeld-99','avatar_id':5},"
    "{'player_id':11,'username':'Cem','avatar_id':8,'bot':1},"
    "{'player_id':12,'username':'Dora','avatar_id':'404'}]");

QByteArray highscore() {
    QByteArray top50 = "[";
    const char* names[] = {
        "Wissensdurst_2000", "Anna", "Bea", "Cem", "Dora", "Emil", "Fritzi", "Gül", "Hans", "Ida"};
    for (int i = 0; i < 10; ++i) {
        const int rank = 10 - i;  // sent in reverse
        const int score = rank == 1 ? 12345678 : 1000 - 90 * rank;
        top50 += (i > 0 ? "," : "") + QByteArray("{'rank':") + QByteArray::number(rank) +
                 ",'score':" + QByteArray::number(score) + ",'username':'" + names[rank - 1] +
                 "','player_id':" + QByteArray::number(100 + rank) +
                 ",'avatar_id':" + QByteArray::number(rank) + "}";
    }
    top50 += "]";
    return quoted("{'totalPlayers':1234,'ownRank':42,'top50':" + top50 + "}");
}

const QByteArray kLearnStats = quoted(
    "[{'categorie_id':1,'categorie_name':'Geographie','number_correct':2,'number_questions':10},"
    "{'categorie_id':2,'categorie_name':'Film & Fernsehen','number_correct':3,"
    "'number_questions':10},{'categorie_id':3,'categorie_name':'Sport','number_correct':8,"
    "'number_questions':10},{'categorie_id':4,'categorie_name':'Wissenschaft und Technik',"
    "'number_correct':79,'number_questions':100}]");

}  // namespace

class SocialPagesTest : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedInFixture> _f;
    std::unique_ptr<PageHost> _host;
    QQuickWindow* _window = nullptr;
    QString _size;

    SignedInFixture& f() { return *_f; }
    QImage settle() { return _host->settle(); }
    QQuickItem* named(const QString& name) { return _host->named(name); }
    QList<QQuickItem*> allNamed(const QString& name) { return _host->allNamed(name); }
    void tap(QQuickItem* item) { _host->tap(item); }
    QQuickItem* host() { return _host->screenHost(); }
    // The busy indicator has gone (it hides a moment after the last answer).
    void idle() {
        f().later(DialogManager::LOADING_DISMISS_DELAY_MS + 100);
        settle();
    }
    // The page of the screen now on top has slid in, the busy indicator has gone.
    void arrived() {
        idle();
        QTRY_VERIFY(!host()->property("busy").toBool());
        settle();
    }
    // Every text shown is whole, clear of every other text, and inside the window at the
    // sides; below the fold the page scrolls.
    void checkTexts(const char* moment) {
        settle();
        test::checkTexts(_window, moment, _size, 3, Bounds::Sides);
    }
    void shoot(const QString& name) { QVERIFY(_host->shoot(_size + "-" + name)); }
    void show() {
        QFETCH(QSize, size);
        _size = QString::fromLatin1(QTest::currentDataTag());
        QVERIFY(_host->showAt(size));
    }
    void sizes() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("640x1136") << QSize(640, 1136);
        QTest::newRow("480x854") << QSize(480, 854);
    }

private slots:

    void init() {
        _f = std::make_unique<SignedInFixture>(allScreens);
        // A test's dialogs and toasts go with it.
        _host = std::make_unique<PageHost>(*_f->platform);
        putAvatars(*_f->platform);
        // In the app the sponsor splash takes away the busy indicator of the caches' loading.
        DialogManager::instance().clear();
        _window = _host->loadMainWindow();
        QVERIFY(_window != nullptr);
        Configuration::instance().removeSplash();
    }
    void cleanup() {
        DialogManager::instance().clear();
        f().navigator().popToFirstView();
        _host.reset();
        _f.reset();
    }

    void theNewGamePage_data() { sizes(); }
    void theNewGamePage() {
        show();
        AccountRequests::instance().getFriends();
        QVERIFY(f().reply("friends/get/friends", kFriends));
        f().navigator().push<NewGameView>();
        arrived();
        QCOMPARE(allNamed("rowArea").size(), 4);
        QStringList names;
        for (const QQuickItem* name : allNamed("name")) {
            names.append(name->property("text").toString());
        }
        QCOMPARE(names,
                 (QStringList{"Anna", "Bea_Sommerfeld-99", "Cem" + Player::BOT_MARK, "Dora"}));
        QVERIFY(named("remove") == nullptr);
        checkTexts("friends");
        shoot("1-newgame-friends");

        tap(named("edit"));
        QVERIFY(qobject_cast<NewGameView*>(f().navigator().activeView())->friendDelete());
        QCOMPARE(allNamed("remove").size(), 4);
        checkTexts("friend-delete mode");
        shoot("2-newgame-delete");

        // The remove symbol of Bea's row: her removal, no duel.
        f().settle();
        tap(allNamed("remove").at(1));
        QCOMPARE(f().fieldsTo("friends/set/unfriend", "player_id"), QStringList{"9"});
        QVERIFY(f().fieldsTo("games/do/startgame", "opponent_id").isEmpty());
        QVERIFY(f().reply("friends/set/unfriend", "{}"));
        QVERIFY(f().reply("friends/get/friends",
                          quoted("[{'player_id':7,'username':'Anna','avatar_id':'3'}]")));
        idle();
        QCOMPARE(allNamed("rowArea").size(), 1);

        // The row beside the symbol is still a challenge.
        tap(named("name"));
        QCOMPARE(f().fieldsTo("games/do/startgame", "opponent_id"), QStringList{"7"});
    }

    void theNewGamePageWithoutFriends_data() { sizes(); }
    void theNewGamePageWithoutFriends() {
        show();
        f().navigator().push<NewGameView>();
        arrived();
        QVERIFY(named("emptyText") != nullptr);
        QVERIFY(named("edit") == nullptr);
        checkTexts("no friends");
        shoot("3-newgame-empty");
    }

    // Typed and sent with one Enter: one search; the results fill the list.
    void theSearchPage_data() { sizes(); }
    void theSearchPage() {
        show();
        f().navigator().push<SearchView>();
        arrived();
        QVERIFY(named("emptyText") == nullptr);
        tap(named("input"));
        QTest::keyClick(_window, 'j');
        QTest::keyClick(_window, 'o');
        QVERIFY(named("input")->hasActiveFocus());
        QTest::keyClick(_window, Qt::Key_Return);
        QCOMPARE(f().fieldsTo("players/get/search", "username"), QStringList{"jo"});
        QVERIFY(!named("input")->hasActiveFocus());  // the keyboard closes
        QVERIFY(f().reply("players/get/search",
                          quoted("[{'player_id':21,'username':'jo','avatar_id':1},"
                                 "{'player_id':22,'username':'Jonas','avatar_id':2},"
                                 "{'player_id':23,'username':'Johanna_Wissbegierig','avatar_id':"
                                 "6},{'player_id':24,'username':'Marjon','avatar_id':9}]")));
        idle();
        QCOMPARE(allNamed("rowArea").size(), 4);
        checkTexts("results");
        shoot("4-search-results");

        tap(allNamed("rowArea").at(2));
        QCOMPARE(f().fieldsTo("games/do/startgame", "opponent_id"), QStringList{"23"});
        QVERIFY(f().navigator().isActive<SearchView>());
        f().settle();  // the duel's start and the lists it reloads
        idle();

        tap(named("search"));
        QCOMPARE(f().fieldsTo("players/get/search", "username"), QStringList{"jo"});
        QVERIFY(f().reply("players/get/search", "[]"));
        idle();
        QVERIFY(named("emptyText") != nullptr);
        checkTexts("nobody found");
        shoot("5-search-nobody");
    }

    void theHighscorePage_data() { sizes(); }
    void theHighscorePage() {
        show();
        SocialRequests::instance().getHighscore();
        QVERIFY(f().reply("players/get/highscore", highscore()));
        arrived();
        QVERIFY(f().navigator().isActive<HighscoreView>());
        const QList<QQuickItem*> ranks = allNamed("rank");
        QCOMPARE(ranks.size(), 10);
        QCOMPARE(ranks.first()->property("text").toString(), QStringLiteral("1."));
        QCOMPARE(ranks.last()->property("text").toString(), QStringLiteral("10."));
        QCOMPARE(allNamed("score").first()->property("text").toString(),
                 QStringLiteral("9999999 Punkte"));
        checkTexts("highscore");
        shoot("6-highscore");

        tap(named("infoButton"));
        QTRY_VERIFY(named("dialog_" + QString::number(DialogManager::DIALOG_ALERT)) != nullptr);
        shoot("7-highscore-info");
    }

    void theEmptyHighscorePage_data() { sizes(); }
    void theEmptyHighscorePage() {
        show();
        SocialRequests::instance().getHighscore();
        QVERIFY(f().reply("players/get/highscore",
                          quoted("{'totalPlayers':0,'ownRank':1,'top50':[]}")));
        arrived();
        QVERIFY(named("emptyText") != nullptr);
        checkTexts("empty highscore");
        shoot("8-highscore-empty");
    }

    void theLearnPage_data() { sizes(); }
    void theLearnPage() {
        show();
        f().navigator().push<LearnView>();
        QVERIFY(f().reply("learnings/get/status", quoted("{'categories':[]}")));
        arrived();
        QVERIFY(named("start") != nullptr);
        QVERIFY(named("stats") == nullptr);
        checkTexts("welcome");
        shoot("9-learn-welcome");

        // Back from a round: the game runs.
        f().navigator().popView();
        f().navigator().push<LearnView>();
        QVERIFY(f().reply("learnings/get/status",
                          quoted("{'active_game':17,'categories':" + kLearnStats + "}")));
        arrived();
        QVERIFY(named("continueLearn") != nullptr);
        QVERIFY(named("start") == nullptr);
        QStringList symbols;
        for (QQuickItem* symbol : allNamed("symbol")) {
            symbols.append(symbol->property("source").toUrl().fileName());
        }
        QCOMPARE(symbols, (QStringList{"learn_bad.png", "learn_average.png", "learn_good.png",
                                       "learn_average.png"}));
        checkTexts("active");
        shoot("10-learn-active");

        tap(named("endLearn"));
        QVERIFY(f().reply("learnings/do/end",
                          quoted("{'learngame_id':17,'categories':" + kLearnStats + "}")));
        idle();
        QVERIFY(named("continueLearn") == nullptr);
        QCOMPARE(f().active<LearnView>().state(), LearnView::RESULTS);
        checkTexts("results");
        shoot("11-learn-results");
    }
};

QTEST_MAIN(SocialPagesTest)
#include "tst_socialpages.moc"
