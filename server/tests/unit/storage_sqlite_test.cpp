#include <gtest/gtest.h>

#include <fstream>
#include <thread>
#include <vector>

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

// An account with its first session, as the registration makes them: both or neither.
Conflict create(Storage& storage, const NewAccount& account, const SessionToken& first,
                std::int64_t& id) {
    return storage.transact([&](Tx& tx) {
        const Conflict conflict = tx.accounts().create(account, id);
        if (conflict == Conflict::None) {
            tx.sessions().add(id, first);
        }
        return conflict;
    });
}

std::optional<std::int64_t> accountFor(Storage& storage, const std::string& tokenHash,
                                       std::int64_t nowMs) {
    return storage.read([&](Tx& tx) { return tx.sessions().accountFor(tokenHash, nowMs); });
}

std::optional<Account> accountById(Storage& storage, std::int64_t id) {
    return storage.read([&](Tx& tx) { return tx.accounts().byId(id); });
}

std::vector<PlayerSummary> friendsOf(Storage& storage, std::int64_t id) {
    return storage.read([&](Tx& tx) { return tx.friends().of(id); });
}

TEST(SqliteStorage, MigratesANewFileAndReopensItWithItsData) {
    TempDir dir;
    const auto file = (dir / "db.sqlite").string();
    std::int64_t id = 0;
    {
        SqliteStorage storage(file);
        EXPECT_EQ(storage.schemaVersion(), SqliteStorage::latestVersion());
        ASSERT_EQ(create(storage, account("Jörg", "j@x.de"), session("t1"), id), Conflict::None);
    }
    SqliteStorage reopened(file);
    EXPECT_EQ(reopened.schemaVersion(), SqliteStorage::latestVersion());
    const auto found = accountById(reopened, id);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->username, "Jörg");
    EXPECT_EQ(accountFor(reopened, "t1", 2000), id);
}

TEST(SqliteStorage, BringsAnOlderFileForward) {
    TempDir dir;
    const auto file = (dir / "db.sqlite").string();
    std::int64_t hans = 0;
    std::int64_t grete = 0;
    {
        SqliteStorage storage(file);
        ASSERT_EQ(create(storage, account("Hans", "h@x.de"), session("t1"), hans), Conflict::None);
        ASSERT_EQ(create(storage, account("Grete", "g@x.de"), session("t2"), grete),
                  Conflict::None);
    }
    {
        // What the first released schema left: its four tables, no friends yet, nothing later.
        SqliteDb db(file);
        std::vector<std::string> later;
        Statement tables(db,
                         "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT IN "
                         "('accounts', 'sessions', 'password_resets', 'page_views') AND name NOT "
                         "LIKE 'sqlite%'");
        while (tables.step()) {
            later.push_back(tables.columnText(0));
        }
        ASSERT_FALSE(later.empty());
        db.execute("PRAGMA foreign_keys=OFF");
        db.execute("DROP TRIGGER accounts_are_ranked");
        for (const std::string& table : later) {
            db.execute(("DROP TABLE " + table).c_str());  // our own names, from the schema
        }
        db.execute("PRAGMA user_version=1");
    }
    SqliteStorage reopened(file);
    EXPECT_EQ(reopened.schemaVersion(), SqliteStorage::latestVersion());
    EXPECT_EQ(accountById(reopened, hans)->username, "Hans");
    reopened.transact([&](Tx& tx) { tx.friends().add(hans, grete, 1000); });
    EXPECT_EQ(friendsOf(reopened, hans).size(), 1u);
    EXPECT_EQ(reopened.read([](Tx& tx) { return tx.duels().rankedPlayers(); }), 2)
        << "the accounts that were there are ranked too";
}

TEST(SqliteStorage, APushDeviceBelongsToThePlayerOfItsLiveSession) {
    TempDir dir;
    SqliteStorage storage((dir / "db.sqlite").string());
    std::int64_t hans = 0;
    ASSERT_EQ(create(storage, account("Hans", "h@x.de"), session("s1", 1000, 5000), hans),
              Conflict::None);
    const auto ownerAt = [&](const std::string& device, std::int64_t now) {
        return storage.read([&](Tx& tx) { return tx.pushDevices().accountOf(device, now); });
    };
    storage.transact([&](Tx& tx) {
        tx.pushDevices().add("d1", 1000);
        tx.pushDevices().add("d2", 1000);
        tx.pushDevices().add("old", 10);
        tx.pushDevices().bind("d1", "s1");
    });
    EXPECT_EQ(ownerAt("d1", 4999), hans);
    EXPECT_EQ(ownerAt("d1", 5000), std::nullopt);  // the session expired
    EXPECT_EQ(ownerAt("d2", 2000), std::nullopt);  // never bound
    EXPECT_EQ(storage.read([&](Tx& tx) { return tx.pushDevices().boundTo(hans, 2000); }),
              std::vector<std::string>{"d1"});

    storage.transact([&](Tx& tx) {
        EXPECT_TRUE(tx.pushDevices().touch("d2", 3000));
        EXPECT_FALSE(tx.pushDevices().touch("unknown", 3000));
        tx.pushDevices().pruneUnbound(2000);  // "old" goes; d1 is bound, d2 was seen since
        tx.sessions().remove("s1");           // ends the binding, keeps the device
    });
    storage.read([&](Tx& tx) {
        EXPECT_FALSE(tx.pushDevices().exists("old"));
        EXPECT_TRUE(tx.pushDevices().exists("d1"));
        EXPECT_TRUE(tx.pushDevices().exists("d2"));
        EXPECT_EQ(tx.pushDevices().accountOf("d1", 2000), std::nullopt);
    });
}

TEST(SqliteStorage, RefusesADamagedFileNamingIt) {
    TempDir dir;
    const auto file = (dir / "db.sqlite").string();
    {
        SqliteStorage storage(file);
        for (int i = 0; i < 200; ++i) {
            std::int64_t id = 0;
            const std::string name = "Spieler" + std::to_string(i);
            // "t" + name, not "t" + std::to_string(i): GCC 12 at -O3 reports a false -Wrestrict
            // overlap when it inlines a literal put in front of a temporary string.
            create(storage, account(name, name + "@x.de"), session("t" + name), id);
        }
    }
    {
        // Garbage over the pages after the first, where the tables and indexes live.
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(4096);
        const std::string garbage(3 * 4096, '\x5A');
        f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }
    try {
        SqliteStorage damaged(file);
        FAIL() << "a damaged file was accepted";
    } catch (const std::runtime_error& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find(file), std::string::npos) << message;
        EXPECT_NE(message.find("damaged"), std::string::npos) << message;
    }
}

TEST(SqliteStorage, StartUpErrorsNameTheFile) {
    TempDir dir;
    const auto file = (dir / "db.sqlite").string();
    {
        SqliteDb db(file);
        const std::string pragma =
            "PRAGMA user_version=" + std::to_string(SqliteStorage::latestVersion() + 1);
        db.execute(pragma.c_str());
    }
    for (const std::string& path : {file, (dir / "no-such-folder" / "db.sqlite").string()}) {
        try {
            SqliteStorage storage(path);
            FAIL() << path << " was accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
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
    ASSERT_EQ(create(storage, account("Ärger", "a@x.de"), session("t1"), first), Conflict::None);
    std::int64_t id = 0;
    EXPECT_EQ(create(storage, account("ärger", "b@x.de"), session("t2"), id), Conflict::Username);
    EXPECT_EQ(create(storage, account("Other", "A@X.DE"), session("t3"), id), Conflict::Email);
    EXPECT_FALSE(accountFor(storage, "t2", 2000));  // no session without its account
    EXPECT_FALSE(accountFor(storage, "t3", 2000));
    EXPECT_FALSE(storage.read([](Tx& tx) { return tx.accounts().byUsernameKey("other"); }));

    // Accounts without an address (Facebook) do not collide with each other.
    NewAccount fb1{"Face1", "face1", "", "", 1, "", "fb-1", 1000};
    NewAccount fb2{"Face2", "face2", "", "", 1, "", "fb-2", 1000};
    NewAccount fb1Again{"Face3", "face3", "", "", 1, "", "fb-1", 1000};
    EXPECT_EQ(create(storage, fb1, session("f1"), id), Conflict::None);
    EXPECT_EQ(create(storage, fb2, session("f2"), id), Conflict::None);
    EXPECT_EQ(create(storage, fb1Again, session("f3"), id), Conflict::Facebook);

    const auto setEmail = [&](std::int64_t who, const char* email, const char* key) {
        return storage.transact([&](Tx& tx) { return tx.accounts().setEmail(who, email, key); });
    };
    EXPECT_EQ(setEmail(id, "a@x.de", "a@x.de"), Conflict::Email);
    EXPECT_EQ(accountById(storage, id)->email, "");
    EXPECT_EQ(setEmail(first, "A@x.de", "a@x.de"), Conflict::None);  // own address
}

TEST(SqliteStorage, SessionsExpireAndCanAllBeEnded) {
    SqliteStorage storage(":memory:");
    std::int64_t id = 0;
    ASSERT_EQ(create(storage, account("Hans", "h@x.de"), session("a", 1000, 5000), id),
              Conflict::None);
    storage.transact([&](Tx& tx) { tx.sessions().add(id, session("b", 1000, 9000)); });
    EXPECT_EQ(accountFor(storage, "a", 4999), id);
    EXPECT_FALSE(accountFor(storage, "a", 5000));
    EXPECT_EQ(accountFor(storage, "b", 5000), id);

    storage.transact([&](Tx& tx) {
        tx.accounts().setPasswordHash(id, "newhash");
        tx.sessions().removeAllOf(id);
        tx.sessions().add(id, session("c", 6000, 9000));
    });
    EXPECT_FALSE(accountFor(storage, "b", 6000));
    EXPECT_EQ(accountFor(storage, "c", 6000), id);
    EXPECT_EQ(accountById(storage, id)->passwordHash, "newhash");

    storage.transact([](Tx& tx) { tx.sessions().remove("c"); });
    EXPECT_FALSE(accountFor(storage, "c", 6000));
}

TEST(SqliteStorage, AResetLinkWorksOnceBeforeItExpires) {
    SqliteStorage storage(":memory:");
    std::int64_t id = 0;
    ASSERT_EQ(create(storage, account("Hans", "h@x.de"), session("s"), id), Conflict::None);
    storage.transact([&](Tx& tx) {
        tx.accounts().addPasswordReset(id, "link", 1000, 2000);
        tx.accounts().addPasswordReset(id, "late", 1000, 2000);
    });
    const auto use = [&](const char* link, std::int64_t now) {
        return storage.transact([&](Tx& tx) { return tx.accounts().usePasswordReset(link, now); });
    };
    EXPECT_FALSE(use("late", 2000));
    EXPECT_EQ(use("link", 1500), id);
    EXPECT_FALSE(use("link", 1600));
    EXPECT_FALSE(use("unknown", 1600));
}

TEST(SqliteStorage, FriendsListsBelongToTheirOwner) {
    SqliteStorage storage(":memory:");
    std::int64_t hans = 0;
    std::int64_t grete = 0;
    std::int64_t anna = 0;
    ASSERT_EQ(create(storage, account("Hans", "h@x.de"), session("a"), hans), Conflict::None);
    ASSERT_EQ(create(storage, account("grete", "g@x.de"), session("b"), grete), Conflict::None);
    ASSERT_EQ(create(storage, account("Anna", "a@x.de"), session("c"), anna), Conflict::None);

    const auto add = [&](std::int64_t owner, std::int64_t other, std::int64_t at) {
        storage.transact([&](Tx& tx) { tx.friends().add(owner, other, at); });
    };
    add(hans, grete, 1000);
    add(hans, grete, 2000);  // again: still one entry
    add(hans, anna, 3000);
    EXPECT_THROW(add(hans, anna + 100, 3000), std::runtime_error);  // no such account
    add(grete, hans, 4000);

    const auto friends = friendsOf(storage, hans);
    ASSERT_EQ(friends.size(), 2u);
    EXPECT_EQ(friends[0].username, "Anna");
    EXPECT_EQ(friends[1].id, grete);
    EXPECT_EQ(friends[1].username, "grete");
    EXPECT_EQ(friends[1].avatarId, 3);
    EXPECT_TRUE(friendsOf(storage, anna).empty());

    storage.transact([&](Tx& tx) {
        tx.friends().remove(hans, grete);
        tx.friends().remove(anna, hans);  // not in Anna's list: nothing happens
    });
    ASSERT_EQ(friendsOf(storage, hans).size(), 1u);
    EXPECT_EQ(friendsOf(storage, hans)[0].id, anna);
    ASSERT_EQ(friendsOf(storage, grete).size(), 1u);  // Grete's own entry of Hans stays
    EXPECT_EQ(friendsOf(storage, grete)[0].id, hans);
}

TEST(SqliteStorage, KeepsPageViewsNewestFirst) {
    SqliteStorage storage(":memory:");
    for (int i = 0; i < 3; ++i) {
        storage.transact([&](Tx& tx) {
            tx.pageViews().record({0, i, "v", "page " + std::to_string(i), "", "{}", "127.0.0.1"});
        });
    }
    const auto views = storage.read([](Tx& tx) { return tx.pageViews().recent(2); });
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0].actionName, "page 2");
    EXPECT_EQ(views[1].actionName, "page 1");
}

TEST(SqliteStorageTransaction, AThrowRollsBackEverythingTheWorkWrote) {
    SqliteStorage storage(":memory:");
    std::int64_t id = 0;
    EXPECT_THROW(storage.transact([&](Tx& tx) {
        EXPECT_EQ(tx.accounts().create(account("Hans", "h@x.de"), id), Conflict::None);
        tx.sessions().add(id, session("s"));
        throw std::invalid_argument("a rule refused");
    }),
                 std::invalid_argument);
    EXPECT_FALSE(accountById(storage, id));
    EXPECT_FALSE(accountFor(storage, "s", 2000));
    // The storage works on afterwards.
    EXPECT_EQ(create(storage, account("Hans", "h@x.de"), session("s"), id), Conflict::None);
}

TEST(SqliteStorageTransaction, ABusyDatabaseRunsTheWorkAgainFromAFreshStart) {
    SqliteStorage storage(":memory:");
    int runs = 0;
    const std::int64_t id = storage.transact([&](Tx& tx) {
        std::int64_t made = 0;
        // The first run's account must be gone when the second makes it again, or its name
        // would collide.
        EXPECT_EQ(tx.accounts().create(account("Hans", "h@x.de"), made), Conflict::None);
        if (++runs == 1) {
            throw SqliteBusy("locked by another process");
        }
        return made;
    });
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(accountById(storage, id)->username, "Hans");

    runs = 0;
    EXPECT_THROW(storage.transact([&](Tx&) {
        ++runs;
        throw SqliteBusy("locked for good");
    }),
                 SqliteBusy);
    EXPECT_EQ(runs, SqliteStorage::kMaxAttempts);
}

TEST(SqliteStorageTransaction, RefusesATransactionInsideAnother) {
    SqliteStorage storage(":memory:");
    EXPECT_THROW(storage.transact([&](Tx&) { storage.read([](Tx&) {}); }), std::logic_error);
    EXPECT_NO_THROW(storage.read([](Tx&) {}));
}

// Load → rules → save from several threads and two connections to the same file: no update is
// lost, because each transaction holds the write lock from its first read to its commit.
TEST(SqliteStorageTransaction, ReadModifyWriteIsAtomicAcrossThreadsAndConnections) {
    TempDir dir;
    const auto file = (dir / "db.sqlite").string();
    SqliteStorage first(file);
    SqliteStorage second(file);
    std::int64_t id = 0;
    ASSERT_EQ(create(first, account("Hans", "h@x.de"), session("s"), id), Conflict::None);
    const std::int64_t start = accountById(first, id)->avatarId;

    constexpr int kThreads = 4;
    constexpr int kIncrements = 25;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        Storage& storage = t % 2 == 0 ? static_cast<Storage&>(first) : second;
        threads.emplace_back([&storage, id] {
            for (int i = 0; i < kIncrements; ++i) {
                storage.transact([&](Tx& tx) {
                    const auto a = tx.accounts().byId(id);
                    tx.accounts().setAvatar(id, a->avatarId + 1);
                });
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(accountById(second, id)->avatarId, start + kThreads * kIncrements);
}

}  // namespace
}  // namespace zanfolino::server
