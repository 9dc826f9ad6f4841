// The storages: every store and the transactions on SQLite and on PostgreSQL alike, then what
// each of them does of its own (files and busy locks; schemas, lost races, connections).
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "common/text.h"
#include "rules/duel.h"
#include "storage/pg_connection.h"
#include "storage/pg_process_relay.h"
#include "storage/pg_storage.h"
#include "storage/sqlite_db.h"
#include "storage/sqlite_storage.h"
#include "temp_dir.h"
#include "test_storage.h"

namespace zanfolino::server {
namespace {

using testing::PgTestServer;
using testing::StorageTest;
using testing::TempDir;

INSTANTIATE_TEST_SUITE_P(Storages, StorageTest, testing::kBothStorages, testing::storageName);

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

TEST_P(StorageTest, UniqueNamesAddressesAndFacebookUsersWriteNothingOnConflict) {
    Storage& storage = fresh();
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

TEST_P(StorageTest, SessionsExpireAndCanAllBeEnded) {
    Storage& storage = fresh();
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

TEST_P(StorageTest, AResetLinkWorksOnceBeforeItExpires) {
    Storage& storage = fresh();
    std::int64_t id = 0;
    ASSERT_EQ(create(storage, account("Hans", "h@x.de"), session("s"), id), Conflict::None);
    storage.transact([&](Tx& tx) {
        tx.accounts().addPasswordReset(id, "link", 1000, 2000);
        tx.accounts().addPasswordReset(id, "late", 1000, 2000);
    });
    const auto use = [&](const char* link, std::int64_t now) {
        return storage.transact([&](Tx& tx) { return tx.accounts().usePasswordReset(link, now); });
    };
    const auto usable = [&](const char* link, std::int64_t now) {
        return storage.read([&](Tx& tx) { return tx.accounts().passwordResetUsable(link, now); });
    };
    EXPECT_TRUE(usable("link", 1500));
    EXPECT_FALSE(usable("late", 2000));
    EXPECT_FALSE(usable("unknown", 1500));
    EXPECT_FALSE(use("late", 2000));
    EXPECT_EQ(use("link", 1500), id);
    EXPECT_FALSE(usable("link", 1500));
    EXPECT_FALSE(use("link", 1600));
    EXPECT_FALSE(use("unknown", 1600));
}

TEST_P(StorageTest, FriendsListsBelongToTheirOwner) {
    Storage& storage = fresh();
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

TEST_P(StorageTest, KeepsPageViewsNewestFirst) {
    Storage& storage = fresh();
    for (int i = 0; i < 3; ++i) {
        storage.transact([&](Tx& tx) {
            tx.pageViews().record({0, i, "v", "page " + std::to_string(i), "", "{}", "127.0.0.1"});
        });
    }
    const auto views = storage.read([](Tx& tx) { return tx.pageViews().recent(2); });
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0].actionName, "page 2");
    EXPECT_EQ(views[1].actionName, "page 1");

    // A tracker may report any bytes; they come back as they were.
    const std::string odd("a\0b\x01\xff", 5);
    storage.transact([&](Tx& tx) { tx.pageViews().record({0, 9, odd, odd, odd, "{}", "::1"}); });
    const auto newest = storage.read([](Tx& tx) { return tx.pageViews().recent(1); });
    ASSERT_EQ(newest.size(), 1u);
    EXPECT_EQ(newest[0].visitorId, odd);
    EXPECT_EQ(newest[0].actionName, odd);
    EXPECT_EQ(newest[0].customVariables, odd);
}

TEST_P(StorageTest, PrunesPageViewsByAgeAndByCount) {
    Storage& storage = fresh();
    const auto record = [&](std::int64_t at) {
        storage.transact([&](Tx& tx) {
            tx.pageViews().record({0, at, "v", "page " + std::to_string(at), "", "{}", "::1"});
        });
    };
    for (std::int64_t at = 0; at < 10; ++at) {
        record(at);
        if (at == 6) {
            // A view whose transaction failed: on PostgreSQL it leaves a gap among the ids.
            EXPECT_THROW(storage.transact([&](Tx& tx) {
                tx.pageViews().record({0, at, "v", "lost", "", "{}", "::1"});
                throw std::runtime_error("the request went wrong");
            }),
                         std::runtime_error);
        }
    }
    const auto times = [&] {
        std::vector<std::int64_t> at;
        for (const auto& v : storage.read([](Tx& tx) { return tx.pageViews().recent(100); })) {
            at.push_back(v.receivedMs);
        }
        return at;
    };
    storage.transact([](Tx& tx) { tx.pageViews().prune(3, 5); });
    EXPECT_EQ(times(), (std::vector<std::int64_t>{9, 8, 7, 6, 5}));
    storage.transact([](Tx& tx) { tx.pageViews().prune(8, 100); });
    EXPECT_EQ(times(), (std::vector<std::int64_t>{9, 8}));
    storage.transact([](Tx& tx) { tx.pageViews().prune(100, 100); });
    EXPECT_TRUE(times().empty());
}

// The replay guard's memory: shared by every process on the database, so a signed request is
// accepted once whichever process it reaches, also when two reach two processes at once.
TEST_P(StorageTest, ASignedRequestIsRememberedOnceAcrossProcesses) {
    Storage& mine = fresh();
    Storage& theirs = alongside();
    const SignedRequestKey key{"apiv2/rounds/do/answerround", "token", "hash", 1000};
    const auto remember = [](Storage& storage, const SignedRequestKey& k, std::int64_t expires) {
        return storage.transact([&](Tx& tx) { return tx.replays().remember(k, expires); });
    };
    EXPECT_TRUE(remember(mine, key, 5000));
    EXPECT_FALSE(remember(theirs, key, 5000));
    // Another path, another token or another time makes another request.
    EXPECT_TRUE(remember(theirs, {key.path + "x", key.tokenHash, key.hash, key.timestampMs}, 6000));
    EXPECT_TRUE(remember(mine, {key.path, "other token", key.hash, key.timestampMs}, 5000));
    EXPECT_TRUE(remember(mine, {key.path, key.tokenHash, key.hash, key.timestampMs + 1}, 5000));
    EXPECT_EQ(mine.read([](Tx& tx) { return tx.replays().size(); }), 4);
    mine.transact([](Tx& tx) { tx.replays().forgetExpired(5000); });
    EXPECT_EQ(theirs.read([](Tx& tx) { return tx.replays().size(); }), 1);

    std::atomic<int> accepted{0};
    std::vector<std::thread> racers;
    for (int t = 0; t < 6; ++t) {
        racers.emplace_back([&, t] {
            if (remember(t % 2 ? mine : theirs, {"race", "", "h", 7}, 9000)) {
                ++accepted;
            }
        });
    }
    for (auto& t : racers) {
        t.join();
    }
    EXPECT_EQ(accepted, 1);
}

// The push devices' bindings: a device belongs to the player of its live session, as every
// process on the database sees it.
TEST_P(StorageTest, APushDeviceBelongsToThePlayerOfItsLiveSession) {
    Storage& storage = fresh();
    Storage& theirs = alongside();
    std::int64_t hans = 0;
    ASSERT_EQ(create(storage, account("Hans", "h@x.de"), session("s1", 1000, 5000), hans),
              Conflict::None);
    const auto ownerAt = [&](const std::string& device, std::int64_t now) {
        return theirs.read([&](Tx& tx) { return tx.pushDevices().accountOf(device, now); });
    };
    storage.transact([&](Tx& tx) {
        tx.pushDevices().add("d1", "10.0.0.1", 1000);
        tx.pushDevices().add("d2", "10.0.0.1", 1000);
        tx.pushDevices().add("old", "10.0.0.1", 10);
        tx.pushDevices().bind("d1", "s1");
    });
    EXPECT_THROW(storage.transact([&](Tx& tx) { tx.pushDevices().add("d1", "10.0.0.2", 1000); }),
                 std::runtime_error);
    EXPECT_EQ(ownerAt("d1", 4999), hans);
    EXPECT_EQ(ownerAt("d1", 5000), std::nullopt);  // the session expired
    EXPECT_EQ(ownerAt("d2", 2000), std::nullopt);  // never bound
    EXPECT_EQ(theirs.read([&](Tx& tx) { return tx.pushDevices().boundTo(hans, 2000); }),
              std::vector<std::string>{"d1"});

    // What an address has registered and no login bound: d2 and "old" (d1 is bound), d2 alone
    // since 20.
    const auto unboundFrom = [&](const char* address, std::int64_t since) {
        return theirs.read(
            [&](Tx& tx) { return tx.pushDevices().unboundRegisteredFrom(address, since); });
    };
    EXPECT_EQ(unboundFrom("10.0.0.1", 0), 2);
    EXPECT_EQ(unboundFrom("10.0.0.1", 20), 1);
    EXPECT_EQ(unboundFrom("10.0.0.2", 0), 0);

    storage.transact([&](Tx& tx) {
        EXPECT_TRUE(tx.pushDevices().touch("d2", 3000));
        EXPECT_FALSE(tx.pushDevices().touch("unknown", 3000));
        tx.pushDevices().pruneUnbound(2000);  // "old" goes; d1 is bound, d2 was seen since
        tx.sessions().remove("s1");           // ends the binding, keeps the device
    });
    theirs.read([&](Tx& tx) {
        EXPECT_FALSE(tx.pushDevices().exists("old"));
        EXPECT_TRUE(tx.pushDevices().exists("d1"));
        EXPECT_TRUE(tx.pushDevices().exists("d2"));
        EXPECT_EQ(tx.pushDevices().accountOf("d1", 2000), std::nullopt);
    });
}

TEST_P(StorageTest, AThrowRollsBackEverythingTheWorkWrote) {
    Storage& storage = fresh();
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

TEST_P(StorageTest, RefusesATransactionInsideAnother) {
    Storage& storage = fresh();
    EXPECT_THROW(storage.transact([&](Tx&) { storage.read([](Tx&) {}); }), std::logic_error);
    EXPECT_NO_THROW(storage.read([](Tx&) {}));
}

// Load → rules → save from several threads and two storages on the same database (as two
// service processes): no update is lost. SQLite holds the write lock from the first read to the
// commit; PostgreSQL lets the transactions run and rolls back the one that lost the race.
TEST_P(StorageTest, ReadModifyWriteIsAtomicAcrossThreadsAndProcesses) {
    Storage& first = fresh();
    Storage& second = alongside();
    std::int64_t id = 0;
    ASSERT_EQ(create(first, account("Hans", "h@x.de"), session("s"), id), Conflict::None);
    const std::int64_t start = accountById(first, id)->avatarId;

    constexpr int kThreads = 4;
    constexpr int kIncrements = 25;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        Storage& storage = t % 2 == 0 ? first : second;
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

// SQLite's own: files and locks.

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
        // and the columns later steps added to its tables.
        db.execute("DROP INDEX accounts_computers");
        db.execute("ALTER TABLE accounts DROP COLUMN computer");
        db.execute("ALTER TABLE accounts DROP COLUMN blocked_ms");
        db.execute("ALTER TABLE accounts DROP COLUMN deleted_ms");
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

// The stores write $n; SQLite would read it as a named parameter numbered by where it first
// appears, so "$2 … $1" would bind the values the wrong way round.
TEST(SqlitePlaceholders, NumberedOnesOutsideQuotesAreSpelledTheSqliteWay) {
    const struct {
        const char* written;
        const char* run;
    } cases[] = {
        {"SELECT 1 WHERE a = $2 AND b = $1", "SELECT 1 WHERE a = ?2 AND b = ?1"},
        {"SELECT '$1', \"$2\" WHERE c = $10", "SELECT '$1', \"$2\" WHERE c = ?10"},
        {"SELECT 'it''s $1' || $1", "SELECT 'it''s $1' || ?1"},
        {"SELECT $ || $a", "SELECT $ || $a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sqlitePlaceholders(c.written), c.run) << c.written;
    }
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

// PostgreSQL's own: each test on a fresh schema of the test process's server.
class PgStorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const auto reason = PgTestServer::unavailable()) {
            GTEST_SKIP() << *reason;
        }
        conninfo = PgTestServer::get().database();
    }
    std::string admin(const std::string& sql) { return PgTestServer::get().query(conninfo, sql); }

    std::string conninfo;
};

TEST_F(PgStorageTest, MigratesAFreshSchemaAndBringsAnOlderOneForward) {
    std::int64_t hans = 0;
    std::int64_t grete = 0;
    {
        PgStorage storage(conninfo, 2);
        EXPECT_EQ(storage.schemaVersion(), PgStorage::latestVersion());
        EXPECT_EQ(PgStorage::latestVersion(), SqliteStorage::latestVersion());
        ASSERT_EQ(create(storage, account("Hans", "h@x.de"), session("t1"), hans), Conflict::None);
        ASSERT_EQ(create(storage, account("Grete", "g@x.de"), session("t2"), grete),
                  Conflict::None);
    }
    // What the first released schema left: its four tables, nothing later.
    const std::string later = admin(
        "SELECT string_agg(tablename, ', ') FROM pg_tables WHERE schemaname = current_schema() "
        "AND tablename NOT IN ('accounts', 'sessions', 'password_resets', 'page_views', "
        "'schema_version')");
    ASSERT_NE(later, "NULL|\n");
    admin("DROP TABLE " + later.substr(0, later.size() - 2) + " CASCADE");
    admin("DROP FUNCTION rank_new_account() CASCADE");   // with its trigger on accounts
    admin("ALTER TABLE accounts DROP COLUMN computer");  // a later step's, with its index
    admin("ALTER TABLE accounts DROP COLUMN blocked_ms, DROP COLUMN deleted_ms");  // and these
    admin("UPDATE schema_version SET version = 1");

    PgStorage reopened(conninfo, 2);
    EXPECT_EQ(reopened.schemaVersion(), PgStorage::latestVersion());
    EXPECT_EQ(accountById(reopened, hans)->username, "Hans");
    EXPECT_EQ(accountFor(reopened, "t2", 2000), grete);
    reopened.transact([&](Tx& tx) { tx.friends().add(hans, grete, 1000); });
    EXPECT_EQ(friendsOf(reopened, hans).size(), 1u);
    EXPECT_EQ(reopened.read([](Tx& tx) { return tx.duels().rankedPlayers(); }), 2)
        << "the accounts that were there are ranked too";
}

TEST_F(PgStorageTest, RefusesADatabaseFromANewerService) {
    { PgStorage storage(conninfo, 1); }
    admin("UPDATE schema_version SET version = version + 1");
    EXPECT_THROW(PgStorage(conninfo, 1), std::runtime_error);
}

// Service processes started together: one migrates, the others wait and find it done.
TEST_F(PgStorageTest, ProcessesStartingTogetherMigrateOnce) {
    std::vector<std::thread> starts;
    std::atomic<int> failures{0};
    for (int i = 0; i < 4; ++i) {
        starts.emplace_back([&] {
            try {
                PgStorage storage(conninfo, 1);
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
                ++failures;
            }
        });
    }
    for (auto& t : starts) {
        t.join();
    }
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(admin("SELECT version FROM schema_version"),
              std::to_string(PgStorage::latestVersion()) + "|\n");
}

TEST_F(PgStorageTest, ALostRaceRunsTheWorkAgainFromAFreshStart) {
    PgStorage storage(conninfo, 2, 4);
    int runs = 0;
    const std::int64_t id = storage.transact([&](Tx& tx) {
        std::int64_t made = 0;
        // The first run's account must be gone when the second makes it again.
        EXPECT_EQ(tx.accounts().create(account("Hans", "h@x.de"), made), Conflict::None);
        if (++runs == 1) {
            throw PgConflict("could not serialize access", "40001");
        }
        return made;
    });
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(accountById(storage, id)->username, "Hans");

    runs = 0;
    EXPECT_THROW(storage.transact([&](Tx&) {
        ++runs;
        throw PgConflict("deadlock detected", "40P01");
    }),
                 PgConflict);
    EXPECT_EQ(runs, 4);
}

// A write made by another process between this transaction's read and its write: PostgreSQL
// refuses the stale write, and the work runs again on what the other one wrote.
TEST_F(PgStorageTest, AWriteOfAnotherProcessInBetweenIsNeitherLostNorOverwritten) {
    PgStorage mine(conninfo, 2);
    PgStorage theirs(conninfo, 2);
    std::int64_t id = 0;
    ASSERT_EQ(create(mine, account("Hans", "h@x.de"), session("s"), id), Conflict::None);
    int runs = 0;
    mine.transact([&](Tx& tx) {
        const std::int64_t avatar = tx.accounts().byId(id)->avatarId;
        if (++runs == 1) {
            theirs.transact([&](Tx& other) { other.accounts().setAvatar(id, 10); });
        }
        tx.accounts().setAvatar(id, avatar + 1);
    });
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(accountById(theirs, id)->avatarId, 11);
}

// Two processes deciding at once from rows that neither of them writes: Hans challenges Grete
// while Grete challenges Hans, each after finding no duel between them. The duel store has both
// write the players' rows, so the later one runs again, finds the other's challenge and makes
// none: one challenge stands, as if they had run one after the other.
TEST_F(PgStorageTest, TwoChallengesBetweenTheSamePlayersAtOnceLeaveOne) {
    PgStorage mine(conninfo, 2);
    PgStorage theirs(conninfo, 2);
    std::int64_t hans = 0;
    std::int64_t grete = 0;
    ASSERT_EQ(create(mine, account("Hans", "h@x.de"), session("s1"), hans), Conflict::None);
    ASSERT_EQ(create(mine, account("Grete", "g@x.de"), session("s2"), grete), Conflict::None);
    int runs = 0;
    const bool challenged = mine.transact([&](Tx& tx) {
        const bool free = tx.duels().openOf(hans).empty();
        if (++runs == 1) {
            theirs.transact([&](Tx& other) {
                ASSERT_TRUE(other.duels().openOf(grete).empty());
                other.duels().insert(rules::makeChallenge(grete, hans, 1000));
            });
        }
        if (free) {
            tx.duels().insert(rules::makeChallenge(hans, grete, 1000));
        }
        return free;
    });
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(challenged);
    const auto open = theirs.read([&](Tx& tx) { return tx.duels().openOf(hans); });
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].state.players[0], grete);
}

// A failed statement that the work caught leaves PostgreSQL's transaction aborted: committing
// it must not pass for success.
TEST_F(PgStorageTest, AFailedStatementTheWorkCaughtCommitsNothing) {
    PgStorage storage(conninfo, 1);
    std::int64_t id = 0;
    EXPECT_THROW(storage.transact([&](Tx& tx) {
        EXPECT_EQ(tx.accounts().create(account("Hans", "h@x.de"), id), Conflict::None);
        try {
            tx.friends().add(id, id + 100, 1000);  // no such account
        } catch (const PgError&) {
        }
    }),
                 PgError);
    EXPECT_FALSE(accountById(storage, id));
}

TEST_F(PgStorageTest, ALostConnectionIsReplaced) {
    PgStorage storage(conninfo, 1);
    std::int64_t id = 0;
    ASSERT_EQ(create(storage, account("Hans", "h@x.de"), session("s"), id), Conflict::None);
    admin(
        "SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
        "WHERE application_name = 'zanfolino-server'");
    EXPECT_EQ(accountById(storage, id)->username, "Hans");
}

TEST_F(PgStorageTest, APoolOfOneServesManyThreadsInTurn) {
    PgStorage storage(conninfo, 1);
    std::int64_t id = 0;
    ASSERT_EQ(create(storage, account("Hans", "h@x.de"), session("s"), id), Conflict::None);
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 10; ++i) {
                storage.transact([&](Tx& tx) {
                    tx.accounts().setAvatar(id, tx.accounts().byId(id)->avatarId + 1);
                });
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(accountById(storage, id)->avatarId, 3 + 60);
}

// What a relay heard, for a test to wait for.
class Inbox {
public:
    std::function<void(const std::string&)> receiver() {
        return [this](const std::string& message) {
            const std::lock_guard lock(mutex_);
            messages_.push_back(message);
            arrived_.notify_all();
        };
    }
    // The messages once there are `count` of them (or what came within ten seconds).
    std::vector<std::string> waitFor(std::size_t count) {
        std::unique_lock lock(mutex_);
        arrived_.wait_for(lock, std::chrono::seconds(10),
                          [&] { return messages_.size() >= count; });
        return messages_;
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<std::string> messages_;
};

// Messages between the processes on one database: every other process hears them, in order;
// the publisher does not hear its own; processes on a schema beside it hear nothing of them.
TEST_F(PgStorageTest, TheProcessRelayCarriesMessagesToTheOtherProcessesOnTheSchema) {
    Inbox first;
    Inbox second;
    Inbox beside;
    Inbox besideToo;
    PgProcessRelay one(conninfo);
    PgProcessRelay two(conninfo);
    const std::string other = PgTestServer::get().database();
    PgProcessRelay three(other);
    PgProcessRelay four(other);
    one.listen(first.receiver());
    two.listen(second.receiver());
    three.listen(beside.receiver());
    four.listen(besideToo.receiver());

    one.publish("eins");
    one.publish("zwei: ä \"ß\"");
    two.publish(std::string(ProcessRelay::kMaxMessage + 1, 'x'));  // too long: dropped
    two.publish("drei");
    EXPECT_EQ(second.waitFor(2), (std::vector<std::string>{"eins", "zwei: ä \"ß\""}));
    EXPECT_EQ(first.waitFor(1), std::vector<std::string>{"drei"});
    // Published after all of the above: had the schema beside heard them, they came first.
    four.publish("hier");
    EXPECT_EQ(beside.waitFor(1), std::vector<std::string>{"hier"});
    EXPECT_TRUE(besideToo.waitFor(0).empty());
}

TEST(PgConnectionString, NoMessageShowsThePassword) {
    EXPECT_EQ(describeConnection("host=db.example port=5433 dbname=zanfolino user=quiz "
                                 "password=geheim sslmode=require"),
              "host=db.example port=5433 dbname=zanfolino user=quiz");
    EXPECT_EQ(describeConnection("postgresql://quiz:geheim@db.example:5433/zanfolino"),
              "host=db.example port=5433 dbname=zanfolino user=quiz");
    EXPECT_EQ(describeConnection(""), "libpq's defaults");

    const auto messageOf = [](const std::string& conninfo) {
        try {
            PgConnection connection(conninfo);
        } catch (const PgError& e) {
            return std::string(e.what());
        }
        return std::string("connected");
    };
    // Malformed (libpq's own message would quote the text after the password) and unreachable.
    for (const std::string conninfo :
         {"host=/nonexistent password=geheim user", "host=/nonexistent password='geheim",
          "host=/nonexistent dbname=x password=geheim"}) {
        const std::string message = messageOf(conninfo);
        EXPECT_NE(message, "connected");
        EXPECT_EQ(message.find("geheim"), std::string::npos) << message;
    }
}

}  // namespace
}  // namespace zanfolino::server
