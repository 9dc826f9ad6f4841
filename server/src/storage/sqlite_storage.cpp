#include "storage/sqlite_storage.h"

#include <sqlite3.h>

#include <stdexcept>
#include <string>

#include "storage/migrations.h"

namespace zanfolino::server {

namespace {

// A file the service cannot write would be accepted and then fail every request that writes:
// find out at start, from how SQLite opened it and then with a real write.
void refuseReadOnly(SqliteDb& db) {
    if (sqlite3_db_readonly(db.handle(), "main") == 1) {
        throw std::runtime_error(
            "the file is read-only; the service must be able to write it, its -wal and -shm "
            "files and its folder");
    }
}

void requireWritable(SqliteDb& db) {
    const int version = schemaVersionOf(db);
    Transaction probe(db);
    // user_version takes no bound parameter; the value is the file's own.
    const std::string rewrite = "PRAGMA user_version=" + std::to_string(version);
    db.execute(rewrite.c_str());
    probe.commit();
}

// Damaged pages would otherwise be found request by request, as wrong answers. quick_check
// reads every page once, without the slower comparison of indexes with their tables.
void requireIntact(SqliteDb& db) {
    Statement check(db, "PRAGMA quick_check(5)");
    std::string problems;
    while (check.step()) {
        const std::string line = check.columnText(0);
        if (line != "ok") {
            problems += (problems.empty() ? "" : "; ") + line;
        }
    }
    if (!problems.empty()) {
        throw std::runtime_error("the file is damaged (" + problems +
                                 "); restore it from a backup");
    }
}

}  // namespace

SqliteStorage::SqliteStorage(const std::string& path) : db_(path), stores_(db_) {
    try {
        refuseReadOnly(db_);
        requireIntact(db_);
        db_.execute("PRAGMA journal_mode=WAL");
        db_.execute("PRAGMA synchronous=FULL");
        db_.execute("PRAGMA foreign_keys=ON");
        requireWritable(db_);
        const std::lock_guard lock(mutex_);
        migrate(db_);
    } catch (const std::exception& e) {
        // Whatever went wrong, the message names the file it went wrong with.
        throw std::runtime_error("database " + path + ": " + e.what());
    }
}

int SqliteStorage::latestVersion() {
    return latestSchemaVersion();
}

int SqliteStorage::schemaVersion() {
    const std::lock_guard lock(mutex_);
    return schemaVersionOf(db_);
}

void SqliteStorage::run(Access access, const std::function<void(Tx&)>& work) {
    // The mutex is not recursive, and SQLite has no nested BEGIN: fail loudly instead of hanging.
    if (owner_.load() == std::this_thread::get_id()) {
        throw std::logic_error("a storage transaction inside another one");
    }
    const std::lock_guard lock(mutex_);
    owner_.store(std::this_thread::get_id());
    struct ClearOwner {
        std::atomic<std::thread::id>& owner;
        ~ClearOwner() { owner.store(std::thread::id()); }
    } clearOwner{owner_};

    const auto kind =
        access == Access::Write ? Transaction::Kind::Immediate : Transaction::Kind::Deferred;
    for (int attempt = 1;; ++attempt) {
        try {
            Transaction tx(db_, kind);
            work(stores_);
            tx.commit();
            return;
        } catch (const SqliteBusy&) {
            // Rolled back by now; the busy timeout already waited for the other writer.
            if (attempt == kMaxAttempts) {
                throw;
            }
        }
    }
}

}  // namespace zanfolino::server
