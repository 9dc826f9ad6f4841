#include <gtest/gtest.h>

#include "common/text.h"
#include "storage/sqlite_storage.h"
#include "temp_dir.h"

namespace zanfolino::server {
namespace {

using testing::TempDir;

NewAccount account(const std::string& name, const std::string& email) {
    return {name, foldCase(name), email, foldCase(email), 3, "hash", {}, 1000};
}

SessionToken session(const std::string& hash, std::int64_t created = 1000,
                     std::int64_t expires = 5000) {
    return {hash, created, expires, {"android", "device", "1.0"}};
}

TEST(SqliteStorage, MigratesANewFileAndReopensItWithItsData) {
    TempDir dir;
    const auto file = (dir / "db.sqlite").string();
    std::int64_t id = 0;
    {
        SqliteStorage storage(file);
        EXPECT_EQ(storage.schemaVersion(), SqliteStorage::latestVersion());
        ASSERT_EQ(storage.createAccount(account("Jörg", "j@x.de"), session("t1"), id),
                  Conflict::None);
    }
    SqliteStorage reopened(file);
    EXPECT_EQ(reopened.schemaVersion(), SqliteStorage::latestVersion());
    const auto found = reopened.accountById(id);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->username, "Jörg");
    EXPECT_EQ(reopened.accountForSession("t1", 2000), id);
}

TEST(SqliteStorage, BringsAnOlderFileForward) {
    TempDir dir;
    const auto file = (dir / "db.sqlite").string();
    std::int64_t hans = 0;
    std::int64_t grete = 0;
    {
        SqliteStorage storage(file);
        ASSERT_EQ(storage.createAccount(account("Hans", "h@x.de"), session("t1"), hans),
                  Conflict::None);
        ASSERT_EQ(storage.createAccount(account("Grete", "g@x.de"), session("t2"), grete),
                  Conflict::None);
    }
    {
        // What the first released schema left: no friends yet.
        SqliteDb db(file);
        db.execute("DROP TABLE friends");
        db.execute("PRAGMA user_version=1");
    }
    SqliteStorage reopened(file);
    EXPECT_EQ(reopened.schemaVersion(), SqliteStorage::latestVersion());
    EXPECT_EQ(reopened.accountById(hans)->username, "Hans");
    EXPECT_TRUE(reopened.addFriend(hans, grete, 1000));
    EXPECT_EQ(reopened.friendsOf(hans).size(), 1u);
}

TEST(SqliteStorage, RefusesADatabaseFromANewerService) {
    TempDir dir;
    const auto file = (dir / "db.sqlite").string();
    {
        SqliteDb db(file);
        const std::string pragma =
            "PRAGMA user_version=" + std::to_string(SqliteStorage::latestVersion() + 1);
        db.execute(pragma.c_str());
    }
    EXPECT_THROW(SqliteStorage{file}, std::runtime_error);
}

TEST(SqliteStorage, UniqueNamesAddressesAndFacebookUsersWriteNothingOnConflict) {
    SqliteStorage storage(":memory:");
    std::int64_t first = 0;
    ASSERT_EQ(storage.createAccount(account("Ärger", "a@x.de"), session("t1"), first),
              Conflict::None);
    std::int64_t id = 0;
    EXPECT_EQ(storage.createAccount(account("ärger", "b@x.de"), session("t2"), id),
              Conflict::Username);
    EXPECT_EQ(storage.createAccount(account("Other", "A@X.DE"), session("t3"), id),
              Conflict::Email);
    EXPECT_FALSE(storage.accountForSession("t2", 2000));  // the session went with the account
    EXPECT_FALSE(storage.accountForSession("t3", 2000));
    EXPECT_FALSE(storage.accountByUsernameKey("other"));

    // Accounts without an address (Facebook) do not collide with each other.
    NewAccount fb1{"Face1", "face1", "", "", 1, "", "fb-1", 1000};
    NewAccount fb2{"Face2", "face2", "", "", 1, "", "fb-2", 1000};
    NewAccount fb1Again{"Face3", "face3", "", "", 1, "", "fb-1", 1000};
    EXPECT_EQ(storage.createAccount(fb1, session("f1"), id), Conflict::None);
    EXPECT_EQ(storage.createAccount(fb2, session("f2"), id), Conflict::None);
    EXPECT_EQ(storage.createAccount(fb1Again, session("f3"), id), Conflict::Facebook);

    EXPECT_EQ(storage.setEmail(id, "a@x.de", "a@x.de"), Conflict::Email);
    EXPECT_EQ(storage.accountById(id)->email, "");
    EXPECT_EQ(storage.setEmail(first, "A@x.de", "a@x.de"), Conflict::None);  // own address
}

TEST(SqliteStorage, SessionsExpireAndPasswordChangesEndThemAll) {
    SqliteStorage storage(":memory:");
    std::int64_t id = 0;
    ASSERT_EQ(storage.createAccount(account("Hans", "h@x.de"), session("a", 1000, 5000), id),
              Conflict::None);
    storage.addSession(id, session("b", 1000, 9000));
    EXPECT_EQ(storage.accountForSession("a", 4999), id);
    EXPECT_FALSE(storage.accountForSession("a", 5000));
    EXPECT_EQ(storage.accountForSession("b", 5000), id);

    storage.replacePassword(id, "newhash", session("c", 6000, 9000));
    EXPECT_FALSE(storage.accountForSession("b", 6000));
    EXPECT_EQ(storage.accountForSession("c", 6000), id);
    EXPECT_EQ(storage.accountById(id)->passwordHash, "newhash");

    storage.removeSession("c");
    EXPECT_FALSE(storage.accountForSession("c", 6000));
}

TEST(SqliteStorage, AResetLinkWorksOnceBeforeItExpires) {
    SqliteStorage storage(":memory:");
    std::int64_t id = 0;
    ASSERT_EQ(storage.createAccount(account("Hans", "h@x.de"), session("s"), id), Conflict::None);
    storage.addPasswordReset(id, "link", 1000, 2000);
    storage.addPasswordReset(id, "late", 1000, 2000);
    EXPECT_FALSE(storage.redeemPasswordReset("late", 2000, "x"));
    EXPECT_EQ(storage.accountById(id)->passwordHash, "hash");
    EXPECT_TRUE(storage.redeemPasswordReset("link", 1500, "fresh"));
    EXPECT_EQ(storage.accountById(id)->passwordHash, "fresh");
    EXPECT_FALSE(storage.accountForSession("s", 1500));  // signed out everywhere
    EXPECT_FALSE(storage.redeemPasswordReset("link", 1600, "again"));
    EXPECT_EQ(storage.accountById(id)->passwordHash, "fresh");
}

TEST(SqliteStorage, FriendsListsBelongToTheirOwner) {
    SqliteStorage storage(":memory:");
    std::int64_t hans = 0;
    std::int64_t grete = 0;
    std::int64_t anna = 0;
    ASSERT_EQ(storage.createAccount(account("Hans", "h@x.de"), session("a"), hans), Conflict::None);
    ASSERT_EQ(storage.createAccount(account("grete", "g@x.de"), session("b"), grete),
              Conflict::None);
    ASSERT_EQ(storage.createAccount(account("Anna", "a@x.de"), session("c"), anna), Conflict::None);

    EXPECT_TRUE(storage.addFriend(hans, grete, 1000));
    EXPECT_TRUE(storage.addFriend(hans, grete, 2000));  // again: still one entry
    EXPECT_TRUE(storage.addFriend(hans, anna, 3000));
    EXPECT_FALSE(storage.addFriend(hans, anna + 100, 3000));
    EXPECT_TRUE(storage.addFriend(grete, hans, 4000));

    const auto friends = storage.friendsOf(hans);
    ASSERT_EQ(friends.size(), 2u);
    EXPECT_EQ(friends[0].username, "Anna");
    EXPECT_EQ(friends[1].id, grete);
    EXPECT_EQ(friends[1].username, "grete");
    EXPECT_EQ(friends[1].avatarId, 3);
    EXPECT_TRUE(storage.friendsOf(anna).empty());

    storage.removeFriend(hans, grete);
    storage.removeFriend(anna, hans);  // not in Anna's list: nothing happens
    ASSERT_EQ(storage.friendsOf(hans).size(), 1u);
    EXPECT_EQ(storage.friendsOf(hans)[0].id, anna);
    ASSERT_EQ(storage.friendsOf(grete).size(), 1u);  // Grete's own entry of Hans stays
    EXPECT_EQ(storage.friendsOf(grete)[0].id, hans);
}

TEST(SqliteStorage, KeepsPageViewsNewestFirst) {
    SqliteStorage storage(":memory:");
    for (int i = 0; i < 3; ++i) {
        storage.recordPageView({0, i, "v", "page " + std::to_string(i), "", "{}", "127.0.0.1"});
    }
    const auto views = storage.recentPageViews(2);
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0].actionName, "page 2");
    EXPECT_EQ(views[1].actionName, "page 1");
}

}  // namespace
}  // namespace zanfolino::server
