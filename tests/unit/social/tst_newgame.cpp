// The new game screen, the friends list with its friend-delete mode and the player search,
// without a window, on the test doubles: what each control sends, shows and opens, and what
// the answers of the friend changes and the search do.
#include "SignedInFixture.h"
#include "account/AccountRequests.h"
#include "account/Player.h"
#include "core/Configuration.h"
#include "core/DialogManager.h"
#include "core/ScreenChrome.h"
#include "duel/DuelRequests.h"
#include "social/InviteView.h"
#include "social/NewGameView.h"
#include "social/PlayerSearch.h"
#include "social/SearchView.h"
#include "tracking/PiwikConstants.h"

#include <QSignalSpy>
#include <QtTest>

using namespace zanfolino;
using namespace zanfolino::test;

namespace {

void socialScreens(ViewNavigator& navigator) {
    navigator.registerView<NewGameView>();
    navigator.registerView<SearchView>();
    navigator.registerView<InviteView>();
}

// Signed in, on the new game screen with two friends.
struct NewGameFixture : SignedInFixture {
    NewGameFixture() : SignedInFixture(socialScreens) {
        AccountRequests::instance().getFriends();
        reply("friends/get/friends", quoted("[{'player_id':7,'username':'Anna','avatar_id':'3'},"
                                            "{'player_id':'9','username':'Bea','avatar_id':5}]"));
        navigator().push<NewGameView>();
        settle();
    }
    NewGameView& newGame() { return active<NewGameView>(); }
    SearchView& openSearch() {
        newGame().search();
        return active<SearchView>();
    }
    // The opponent ids of the duels asked for.
    QStringList challenged() { return fieldsTo("games/do/startgame", "opponent_id"); }
};

}  // namespace

class NewGameTest : public QObject {
    Q_OBJECT
private slots:

    void openingSetsTheFlags() {
        NewGameFixture f;
        auto& chrome = ScreenChrome::instance();
        QVERIFY(chrome.hasNavigation());
        QVERIFY(chrome.hasBack());
        QVERIFY(!chrome.hasSettings());
        QVERIFY(chrome.isScrolling());
        QCOMPARE(f.newGame().playerList()->count(), 2);
        QCOMPARE(f.newGame().emptyText(), QString());
    }

    // The toast at once, the start screen on top, and nothing else opened; the service
    // looks for the opponent.
    void aRandomOpponentIsSoughtFromTheStartScreen() {
        NewGameFixture f;
        f.newGame().random();
        QCOMPARE(f.toasts(), QStringList{"Zufälliger Gegner wird gesucht!"});
        QCOMPARE(f.navigator().names(), QStringList{"StartView"});
        QCOMPARE(f.challenged(), QStringList{QString()});
        QCOMPARE(f.pages(), QStringList{PiwikConstants::DUEL_RANDOM});
    }

    void challengingAFriendStaysOnTheList() {
        NewGameFixture f;
        f.newGame().playerTapped(0);
        f.newGame().playerTapped(1);
        QCOMPARE(f.challenged(), (QStringList{"7", "9"}));
        QVERIFY(f.toasts().isEmpty());  // not before the service has started the duel
        QVERIFY(f.reply("games/do/startgame", quoted("{'game_id':'g7'}")));
        QCOMPARE(f.toasts(), QStringList{"Anna herausgefordert!"});
        QVERIFY(f.reply("games/do/startgame", quoted("{'game_id':'g9'}")));
        QCOMPARE(f.toasts(), (QStringList{"Anna herausgefordert!", "Bea herausgefordert!"}));
        QVERIFY(f.navigator().isActive<NewGameView>());
        QCOMPARE(f.newGame().playerList()->count(), 2);

        // A tap that selects no row.
        f.newGame().playerTapped(-1);
        f.newGame().playerTapped(2);
        QCOMPARE(f.challenged().size(), 2);
        QCOMPARE(f.toasts().size(), 2);
    }

    // A friend's record without an id would otherwise ask for a random opponent.
    void aRecordWithoutAnIdChallengesNobody() {
        NewGameFixture f;
        User::instance().setFriends({QVariantMap{{"username", "Geist"}}});
        f.newGame().playerTapped(0);
        f.newGame().removeFriend(0);
        QVERIFY(f.paths().isEmpty());
        QVERIFY(f.toasts().isEmpty());
    }

    void theEditLabelSwitchesFriendDeleteModeUntilTheNextScreen() {
        NewGameFixture f;
        QSignalSpy label(&f.newGame(), &NewGameView::editLabelChanged);
        QCOMPARE(f.newGame().editLabel(), NewGameView::EDIT);
        f.newGame().edit();
        QVERIFY(f.newGame().friendDelete());
        QCOMPARE(f.newGame().editLabel(), NewGameView::EDIT_DONE);
        f.newGame().edit();
        QVERIFY(!f.newGame().friendDelete());
        f.newGame().edit();
        QCOMPARE(label.size(), 3);
        QCOMPARE(f.audio.played, QStringList(3, SignedInFixture::BACK_SOUND));
        QCOMPARE(f.pages(), QStringList(2, PiwikConstants::FRIEND_EDIT));

        QVERIFY(f.newGame().friendDelete());
        f.newGame().search();
        f.navigator().popView();
        QVERIFY(!f.newGame().friendDelete());
    }

    // The remove symbol removes that friend and starts no duel; the answer reloads the list,
    // which replaces the rows.
    void theRemoveTapRemovesTheFriendAndStartsNoDuel() {
        NewGameFixture f;
        f.newGame().edit();
        f.settle();
        f.newGame().removeFriend(1);
        const auto* sent = f.inFlight();
        QVERIFY(sent != nullptr);
        QCOMPARE(sent->path(), QStringLiteral("/apiv2/friends/set/unfriend"));
        QCOMPARE(sent->request.method, QByteArray("POST"));
        QCOMPARE(sent->field("player_id"), QStringLiteral("9"));
        QVERIFY(!sent->field("hash").isEmpty());
        QVERIFY(f.challenged().isEmpty());
        QCOMPARE(f.pages(), QStringList{PiwikConstants::FRIEND_DELETE});

        QVERIFY(f.reply("friends/set/unfriend", quoted("{'player_id':9,'friend':false}")));
        QCOMPARE(f.toasts(), QStringList{"Freund entfernt!"});
        QVERIFY(f.reply("friends/get/friends", quoted("[{'player_id':7,'username':'Anna'}]")));
        QCOMPARE(f.newGame().playerList()->count(), 1);
        QVERIFY(f.challenged().isEmpty());
        QVERIFY(f.navigator().isActive<NewGameView>());
    }

    // The last friend removed: the screen says that there are none.
    void anEmptyFriendsListIsExplained() {
        NewGameFixture f;
        QSignalSpy empty(&f.newGame(), &NewGameView::emptyTextChanged);
        User::instance().setFriends({});
        QCOMPARE(f.newGame().emptyText(), NewGameView::NO_FRIENDS);
        QCOMPARE(empty.size(), 1);
        User::instance().setFriends({QVariantMap{{"player_id", 3}, {"username", "Cem"}}});
        QCOMPARE(f.newGame().emptyText(), QString());
        User::instance().setFriends({QVariantMap{{"player_id", 4}, {"username", "Dora"}}});
        QCOMPARE(empty.size(), 2);  // still not empty: no change to announce
    }

    // The game summary's add-friend control: the toast, then the reloaded list.
    void anAddedFriendIsToastedAndTheListReloaded() {
        NewGameFixture f;
        AccountRequests::instance().addFriend(QStringLiteral("11"));
        const auto* sent = f.inFlight();
        QCOMPARE(sent->path(), QStringLiteral("/apiv2/friends/set/friend"));
        QCOMPARE(sent->field("player_id"), QStringLiteral("11"));
        QVERIFY(!sent->field("hash").isEmpty());
        QVERIFY(f.reply("friends/set/friend", quoted("{'player_id':11,'friend':true}")));
        QCOMPARE(f.toasts(), QStringList{"Freund hinzugefügt!"});
        QVERIFY(f.reply("friends/get/friends",
                        quoted("[{'player_id':7,'username':'Anna'},{'player_id':9,'username':"
                               "'Bea'},{'player_id':11,'username':'Cem'}]")));
        QCOMPARE(f.newGame().playerList()->count(), 3);
        QVERIFY(User::instance().isFriend("11"));
    }

    void theInviteButtonOpensTheInvitations() {
        NewGameFixture f;
        f.newGame().invite();
        QVERIFY(f.navigator().isActive<InviteView>());
    }

    void openingTheSearchStartsEmpty() {
        NewGameFixture f;
        PlayerSearch::instance().applyResults({QVariantMap{{"player_id", 1}}});
        auto& search = f.openSearch();
        auto& chrome = ScreenChrome::instance();
        QVERIFY(chrome.hasNavigation());
        QVERIFY(chrome.hasBack());
        QVERIFY(!chrome.hasSettings());
        QVERIFY(PlayerSearch::instance().results().isEmpty());
        QCOMPARE(search.playerList()->count(), 0);
        QCOMPARE(search.emptyText(), QString());  // nothing searched yet
        QCOMPARE(f.audio.played, QStringList{SignedInFixture::GAME_SOUND});
    }

    // The button and Enter search for the text as typed, also when it is empty; one press of
    // Enter is one search, and it closes the keyboard.
    void theButtonAndEnterSearchOncePerPress() {
        NewGameFixture f;
        auto& search = f.openSearch();
        SearchInput& input = *search.searchInput();
        QSignalSpy released(&input, &SearchInput::focusReleaseRequested);
        search.search();
        QCOMPARE(f.inFlight()->path(), QStringLiteral("/apiv2/players/get/search"));
        QCOMPARE(f.inFlight()->request.method, QByteArray("GET"));
        QCOMPARE(f.inFlight()->field("username"), QString());
        QVERIFY(f.inFlight()->fields().hasQueryItem("username"));
        QVERIFY(f.reply("players/get/search", "[]"));

        input.edit(QStringLiteral("Jörg W"));
        input.keyDown(Qt::Key_Return);
        input.keyDown(Qt::Key_Return, true);  // held down: the key repeats
        input.keyDown(Qt::Key_A);
        QCOMPARE(released.size(), 1);
        QCOMPARE(f.inFlight()->field("username"), QStringLiteral("Jörg W"));
        QVERIFY(f.reply("players/get/search", "[]"));
        input.keyDown(Qt::Key_Enter);
        QCOMPARE(f.paths(), QStringList(3, "players/get/search"));
        QCOMPARE(f.pages(), QStringList(3, PiwikConstants::DUEL_SEARCH));
    }

    // Each answer replaces the list; an answer that is no list finds nobody, which the
    // screen says.
    void answersReplaceTheList() {
        NewGameFixture f;
        auto& search = f.openSearch();
        search.search();
        QVERIFY(f.reply("players/get/search",
                        quoted("[{'player_id':21,'username':'Jonas'},{'player_id':22,"
                               "'username':'Jonna','bot':1},'kein Spieler']")));
        QCOMPARE(search.playerList()->count(), 2);
        ListModelBase* list = search.playerList();
        const int shown = list->roleNames().key("shownName");
        QCOMPARE(list->data(list->index(0), shown).toString(), QStringLiteral("Jonas"));
        QCOMPARE(list->data(list->index(1), shown).toString(), "Jonna" + Player::BOT_MARK);
        QCOMPARE(search.emptyText(), QString());

        search.search();
        QVERIFY(f.reply("players/get/search", quoted("[{'player_id':23,'username':'Jo'}]")));
        QCOMPARE(search.playerList()->count(), 1);

        QSignalSpy empty(&search, &SearchView::emptyTextChanged);
        search.search();
        QVERIFY(f.reply("players/get/search", quoted("{'player_id':23,'username':'Jo'}")));
        QCOMPARE(search.playerList()->count(), 0);
        QVERIFY(PlayerSearch::instance().results().isEmpty());
        QCOMPARE(search.emptyText(), SearchView::NOBODY_FOUND);
        search.search();
        QVERIFY(f.reply("players/get/search", "[]"));
        QCOMPARE(search.emptyText(), SearchView::NOBODY_FOUND);
        QCOMPARE(empty.size(), 1);
    }

    void aSecondOpeningShowsNoResultsOfTheFirst() {
        NewGameFixture f;
        f.openSearch().search();
        QVERIFY(f.reply("players/get/search", quoted("[{'player_id':21,'username':'Jonas'}]")));
        QCOMPARE(f.active<SearchView>().playerList()->count(), 1);
        f.navigator().popView();
        auto& again = f.openSearch();
        QCOMPARE(again.playerList()->count(), 0);
        QCOMPARE(again.emptyText(), QString());
    }

    void aFoundPlayerIsChallengedAndTheSearchStays() {
        NewGameFixture f;
        auto& search = f.openSearch();
        search.search();
        QVERIFY(f.reply("players/get/search",
                        quoted("[{'player_id':21,'username':'Jonas'},{'player_id':22,"
                               "'username':'Jonna'}]")));
        f.audio.played.clear();
        search.playerTapped(1);
        search.playerTapped(0);
        search.playerTapped(2);  // no row
        QCOMPARE(f.challenged(), (QStringList{"22", "21"}));
        QVERIFY(f.reply("games/do/startgame", quoted("{'game_id':'g22'}")));
        QVERIFY(f.reply("games/do/startgame", quoted("{'game_id':'g21'}")));
        QCOMPARE(f.toasts(), (QStringList{"Jonna herausgefordert!", "Jonas herausgefordert!"}));
        QCOMPARE(f.audio.played, QStringList(2, SignedInFixture::GAME_SOUND));
        QVERIFY(f.navigator().isActive<SearchView>());
        QCOMPARE(search.playerList()->count(), 2);
    }

    // A player the service refuses (a duel with him runs already) gets its error alone: no
    // toast then, nor with a later confirmed challenge of another player.
    void aRefusedChallengeShowsTheErrorAndNoToast() {
        NewGameFixture f;
        auto& search = f.openSearch();
        search.search();
        QVERIFY(f.reply("players/get/search",
                        quoted("[{'player_id':21,'username':'Jonas'},{'player_id':22,"
                               "'username':'Jonna'}]")));
        search.playerTapped(0);
        search.playerTapped(1);
        const QByteArray refused = quoted(
            "{'code':51,'message':'Mit diesem Spieler hast du schon ein laufendes Spiel oder "
            "eine offene Herausforderung.'}");
        QVERIFY(f.fail("games/do/startgame", refused, 409));
        QVERIFY(f.toasts().isEmpty());
        QVERIFY(f.dialogs().isOpen(DialogManager::DIALOG_ALERT));
        QCOMPARE(f.dialogs().open().last().message,
                 QStringLiteral("Mit diesem Spieler hast du schon ein laufendes Spiel oder "
                                "eine offene Herausforderung."));
        QVERIFY(f.reply("games/do/startgame", quoted("{'game_id':'g22'}")));
        QCOMPARE(f.toasts(), QStringList{"Jonna herausgefordert!"});
        QVERIFY(f.navigator().isActive<SearchView>());
    }

    // While a request is in flight, a second search waits and a third is dropped: the one
    // that waits goes out with its own text.
    void searchesQueueOnceWhileOneWaits() {
        NewGameFixture f;
        auto& search = f.openSearch();
        DuelRequests::instance().getGameStatus("g1");  // in flight
        search.searchInput()->edit("erst");
        search.search();
        search.searchInput()->edit("dann");
        search.search();
        QVERIFY(f.reply("games/get/status", "{}"));
        QCOMPARE(f.inFlight()->field("username"), QStringLiteral("erst"));
        QVERIFY(f.reply("players/get/search", "[]"));
        QCOMPARE(f.inFlight(), nullptr);
        QCOMPARE(f.paths(), (QStringList{"games/get/status", "players/get/search"}));
    }
};

QTEST_MAIN(NewGameTest)
#include "tst_newgame.moc"
