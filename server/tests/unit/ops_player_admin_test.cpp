/*
 * Checks the operator's work on player accounts: listing, finding, blocking and erasing through
 * PlayerAdmin, and the splitting of the command line that asks for it. The player tests run once
 * for each storage of the suite; they fill a fresh storage through transactions, act through
 * PlayerAdmin and then read the storage back. A fake clock supplies the dates that blocking and
 * erasing write into the account. The command line test needs neither storage nor clock.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "common/text.h"
#include "fake_clock.h"
#include "ops/operator_command.h"
#include "ops/player_admin.h"
#include "rules/duel.h"
#include "test_storage.h"

namespace zanfolino::server {
namespace {

constexpr std::int64_t kNever = 4102444800000;   // 2100-01-01
constexpr std::int64_t kMonday = 1799056800000;  // 2027-01-04 10:00 UTC

class PlayerAdminTest : public testing::StorageTest {
protected:
    testing::FakeClock clock{kMonday};

    // Creates an account and returns the id that create() fills in. The folded keys are set here
    // by hand, since create() takes the account as given. Several players are added without an
    // e-mail address, and Conflict::None is expected for them too, so empty addresses do not
    // collide.
    std::int64_t add(Storage& storage, const std::string& name, const std::string& email = "") {
        std::int64_t id = 0;
        storage.transact([&](Tx& tx) {
            NewAccount account;
            account.username = name;
            account.usernameKey = foldCase(name);
            account.email = email;
            account.emailKey = foldCase(email);
            account.avatarId = 1;
            account.passwordHash = "hash";
            account.createdMs = 1767225600000;  // 2026-01-01
            EXPECT_EQ(tx.accounts().create(account, id), Conflict::None);
        });
        return id;
    }

    // Reduces accounts to their names, keeping the order, so that a comparison also checks the
    // sorting.
    static std::vector<std::string> names(const std::vector<Account>& accounts) {
        std::vector<std::string> result;
        for (const Account& a : accounts) {
            result.push_back(a.username);
        }
        return result;
    }
};

TEST_P(PlayerAdminTest, ListsAndFindsPlayersByIdAndNamePart) {
    Storage& storage = fresh();
    const std::int64_t anna = add(storage, "Anna", "anna@example.org");
    add(storage, "Jöran");
    add(storage, "JOHANNA");
    add(storage, "Sicher%_ganz");
    // This name contains Anna's id, so a search for that number has both an id match and a name
    // match.
    const std::int64_t numbered = add(storage, "Spieler" + std::to_string(anna));
    PlayerAdmin admin(storage, clock);

    EXPECT_EQ(names(admin.list(100)),
              (std::vector<std::string>{"Anna", "Jöran", "JOHANNA", "Sicher%_ganz",
                                        "Spieler" + std::to_string(anna)}));
    EXPECT_EQ(admin.list(2).size(), 2u);

    // A number is the id first, then the names that hold it.
    const auto byId = admin.find(std::to_string(anna), 10);
    ASSERT_EQ(byId.size(), 2u);
    EXPECT_EQ(byId[0].id, anna);
    EXPECT_EQ(byId[1].id, numbered);
    // The limit covers id and name matches together, and the id match takes the first place.
    EXPECT_EQ(admin.find(std::to_string(anna), 1).size(), 1u);

    const struct {
        std::string text;
        std::vector<std::string> found;
    } cases[] = {
        {"ANN", {"Anna", "JOHANNA"}},  // case folded, anywhere in the name
        {"jö", {"Jöran"}},             // umlauts fold too
        {"%", {"Sicher%_ganz"}},       // no pattern characters
        {"_", {"Sicher%_ganz"}},       //
        {"x' OR '1'='1", {}},          // plain text, not SQL
        {"99999", {}},                 // an id nobody has
    };
    for (const auto& c : cases) {
        EXPECT_EQ(names(admin.find(c.text, 10)), c.found) << c.text;
    }
}

TEST_P(PlayerAdminTest, PrintsAShortTable) {
    Storage& storage = fresh();
    add(storage, "Jöran", "j@example.org");
    PlayerAdmin admin(storage, clock);
    // Column widths count characters, not bytes: the ö takes two bytes in UTF-8, yet the columns
    // after it stay aligned. An empty state leaves no trailing blanks.
    EXPECT_EQ(playerTable(admin.list(10)),
              "id  name   e-mail         since       kind      state\n"
              " 1  Jöran  j@example.org  2026-01-01  player\n");
    EXPECT_EQ(playerTable({}), "no players\n");
}

TEST_P(PlayerAdminTest, BlockingEndsTheSessionsAndUnblockingLiftsTheBlockOnly) {
    Storage& storage = fresh();
    const std::int64_t anna = add(storage, "Anna");
    const std::int64_t bert = add(storage, "Bert");
    // Writes the session straight into the storage, without any sign-in check, so it works for a
    // blocked player as well.
    const auto signIn = [&](std::int64_t id, const std::string& token) {
        storage.transact([&](Tx& tx) { tx.sessions().add(id, {token, 0, kNever, {}}); });
    };
    const auto signedIn = [&](const std::string& token) {
        return storage.read([&](Tx& tx) { return tx.sessions().accountFor(token, 1).has_value(); });
    };
    signIn(anna, "a1");
    signIn(anna, "a2");
    signIn(bert, "b1");
    PlayerAdmin admin(storage, clock);

    const Account blocked = admin.block(anna);
    EXPECT_EQ(blocked.blockedMs, kMonday);
    EXPECT_EQ(stateOf(blocked), "blocked since 2027-01-04");
    EXPECT_FALSE(signedIn("a1"));
    EXPECT_FALSE(signedIn("a2"));
    EXPECT_TRUE(signedIn("b1")) << "only his sessions end";
    // A day passes, so a second block that wrote the date anew would show 2027-01-05.
    clock.advance(86400000);
    EXPECT_EQ(admin.block(anna).blockedMs, kMonday) << "blocked again keeps the first date";
    EXPECT_NE(playerTable(admin.find("Anna", 1)).find("blocked since 2027-01-04"),
              std::string::npos);

    signIn(anna, "a3");  // a sign-in after the unblock
    // The session row added just before must survive this call: unblocking resets blockedMs to 0
    // and leaves sessions alone. Unblocking a player who is not blocked changes nothing and does
    // not throw.
    EXPECT_EQ(admin.unblock(anna).blockedMs, 0);
    EXPECT_TRUE(signedIn("a3"));
    EXPECT_EQ(admin.unblock(anna).blockedMs, 0);

    // An id without an account is an error for both calls, not a silent no-op.
    EXPECT_THROW(admin.block(999), std::invalid_argument);
    EXPECT_THROW(admin.unblock(999), std::invalid_argument);
}

// The right to be forgotten: every row of the player goes; his opponents keep their duels, which
// name him kDeletedName, and his name is free again.
TEST_P(PlayerAdminTest, DeletingAPlayerRemovesHisRowsAndLeavesHisOpponentsDuels) {
    Storage& storage = fresh();
    const std::int64_t anna = add(storage, "Anna", "anna@example.org");
    const std::int64_t bert = add(storage, "Bert");
    const std::int64_t carl = add(storage, "Carl");
    const std::string a = std::to_string(anna);
    std::int64_t duel = 0;
    // Gives Anna rows of many kinds, as the owner and as the other side, and gives Bert and Carl
    // rows of their own that must outlast hers.
    storage.transact([&](Tx& tx) {
        tx.sessions().add(anna, {"a1", 0, kNever, {}});
        tx.sessions().add(bert, {"b1", 0, kNever, {}});
        tx.accounts().addPasswordReset(anna, "link", 0, kNever);
        tx.friends().add(anna, bert, 1);
        tx.friends().add(bert, anna, 1);
        tx.friends().add(carl, anna, 1);
        tx.friends().add(carl, bert, 1);
        // Setting the phase by hand skips the acceptance of the challenge. A running duel is kept
        // for the opponent, whereas Anna's open search and her unanswered challenge to Carl are
        // expected to go.
        rules::DuelState running = rules::makeChallenge(bert, anna, kMonday);
        running.phase = rules::DuelPhase::Running;
        duel = tx.duels().insert(running);
        tx.duels().insert(rules::makeSeek(anna, kMonday));
        tx.duels().insert(rules::makeChallenge(anna, carl, kMonday));
        tx.duels().addToTally(anna, {5, 1, 0, 0});
        tx.duels().addToTally(bert, {3, 0, 0, 1});
        tx.duels().noteChallengeSent(anna, kMonday, 0);
    });
    // These rows are written as plain SQL, after the transaction above has ended.
    executeOnLast("INSERT INTO learn_stats VALUES (" + a + ", 3, 4, 9)");
    executeOnLast("INSERT INTO play_flags (player_id, kind, detail, created_ms) VALUES (" + a +
                  ", 2, 'x', 1)");
    PlayerAdmin admin(storage, clock);

    // The account row itself remains, emptied and marked with the date, so that Bert's duel still
    // has a player to refer to.
    const Account deleted = admin.erase(anna);
    EXPECT_EQ(deleted.username, kDeletedName);
    EXPECT_EQ(deleted.email, "");
    EXPECT_EQ(deleted.passwordHash, "");
    EXPECT_EQ(deleted.deletedMs, kMonday);
    EXPECT_EQ(stateOf(deleted), "deleted 2027-01-04");

    storage.read([&](Tx& tx) {
        EXPECT_FALSE(tx.sessions().accountFor("a1", 1));
        EXPECT_TRUE(tx.sessions().accountFor("b1", 1));
        EXPECT_FALSE(tx.accounts().byEmailKey("anna@example.org"));
        EXPECT_FALSE(tx.accounts().passwordResetUsable("link", 1));
        EXPECT_TRUE(tx.friends().of(bert).empty());
        // Carl had Anna and Bert as friends; only the entry for Bert is left.
        EXPECT_EQ(tx.friends().of(carl).size(), 1u);
        // Neither Bert nor Carl has a d in his name, so a hit could only be the erased account.
        EXPECT_TRUE(tx.players().searchByName("d", 0, 10).empty()) << "not found by any name";
        EXPECT_TRUE(tx.duels().waitingSearches(bert, 0, 10).empty()) << "his search went";
        EXPECT_EQ(tx.duels().openOf(anna).size(), 1u) << "Bert's duel with him stays";
        EXPECT_TRUE(tx.duels().listOf(carl, 10, 50).empty()) << "his challenge to Carl went";
        EXPECT_EQ(tx.duels().tallyOf(anna).won, 0);
        EXPECT_EQ(tx.duels().rankedPlayers(), 2);
        for (const ScoreRow& row : tx.duels().top(10)) {
            EXPECT_NE(row.playerId, anna);
        }
        EXPECT_TRUE(tx.fairPlay().openFlags().empty());
        EXPECT_EQ(tx.duels().challengesSentSince(anna, 0).count, 0);
        const auto bertsDuels = tx.duels().listOf(bert, 10, 50);
        // ASSERT_EQ leaves only this lambda when it fails, which is enough to keep the lines below
        // from reading an empty list.
        ASSERT_EQ(bertsDuels.size(), 1u);
        EXPECT_EQ(bertsDuels[0].id, duel);
        EXPECT_EQ(bertsDuels[0].opponentName, kDeletedName);
    });
    // Name and e-mail address can both be used again, but the id cannot: the new Anna gets the one
    // after Carl's, so the old duel does not become hers.
    EXPECT_EQ(add(storage, "Anna", "anna@example.org"), carl + 1) << "the name is free again";
    // An erased account counts as no player: erasing or blocking it throws just as for an unknown
    // id.
    EXPECT_THROW(admin.erase(anna), std::invalid_argument) << "deleted already";
    EXPECT_THROW(admin.block(anna), std::invalid_argument);
    EXPECT_THROW(admin.erase(999), std::invalid_argument);
}

// Runs each TEST_P above once per storage in kBothStorages, with storageName supplying the suffix
// of the test name.
INSTANTIATE_TEST_SUITE_P(Storages, PlayerAdminTest, testing::kBothStorages, testing::storageName);

TEST(OperatorCommandTest, SplitsThePlayersCommands) {
    // The words the splitter does not use itself, here --db and its value, are passed on in
    // settings in their old order.
    const auto find = splitOperatorCommand({"find-player", "Anna", "--limit", "5", "--db", "x.db"});
    EXPECT_EQ(find.name, "find-player");
    EXPECT_EQ(find.target, "Anna");
    EXPECT_EQ(find.limit, 5u);
    EXPECT_EQ(find.settings, (std::vector<std::string>{"--db", "x.db"}));
    EXPECT_EQ(splitOperatorCommand({"list-players"}).limit, 100u);
    const auto import = splitOperatorCommand({"import-questions", "new", "--into=bank"});
    EXPECT_EQ(import.file, "new");
    EXPECT_EQ(import.into, "bank");
    const auto erase = splitOperatorCommand({"delete-player", "5", "--yes"});
    EXPECT_EQ(erase.player, 5);
    EXPECT_TRUE(erase.confirmed);

    // An option does not stand in for a missing name, a limit must be a number above 0, and block,
    // unblock and delete-player want a numeric id above 0, not a name.
    const std::vector<std::vector<std::string>> refused = {
        {"find-player"},
        {"find-player", "--db", "x.db"},
        {"list-players", "--limit", "0"},
        {"list-players", "--limit=ten"},
        {"list-players", "--limit"},
        {"block"},
        {"block", "Anna"},
        {"unblock", "0"},
        {"delete-player", "5"},  // deletes only with --yes
        {"import-questions"},
    };
    for (const auto& args : refused) {
        EXPECT_THROW(splitOperatorCommand(args), std::invalid_argument) << args[0];
    }
}

}  // namespace
}  // namespace zanfolino::server
