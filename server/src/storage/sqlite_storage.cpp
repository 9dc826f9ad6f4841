#include "storage/sqlite_storage.h"

#include <sqlite3.h>

#include <stdexcept>
#include <string>

#include "common/service_counters.h"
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

// The storage whose transaction this thread is inside, to refuse a second one inside it: the
// writer's mutex is not recursive, SQLite has no nested BEGIN, and a read beside an unfinished
// write would not see it.
thread_local const SqliteStorage* activeStorage = nullptr;

class Inside {
public:
    explicit Inside(const SqliteStorage* storage) : previous_(activeStorage) {
        if (activeStorage == storage) {
            throw std::logic_error("a storage transaction inside another one");
        }
        activeStorage = storage;
    }
    ~Inside() { activeStorage = previous_; }
    Inside(const Inside&) = delete;
    Inside& operator=(const Inside&) = delete;

private:
    const SqliteStorage* previous_;
};

bool inMemory(const std::string& path) {
    return path.empty() || path == ":memory:" || path.rfind("file::memory:", 0) == 0;
}

}  // namespace

SqliteStorage::Reader::Reader(const std::string& path) : db(path), sql(db), stores(sql) {
    db.execute("PRAGMA query_only=ON");
    db.execute("PRAGMA temp_store=MEMORY");
}

SqliteStorage::SqliteStorage(const std::string& path)
    : path_(path), pooledReads_(!inMemory(path)), db_(path), sql_(db_), stores_(sql_) {
    try {
        refuseReadOnly(db_);
        requireIntact(db_);
        db_.execute("PRAGMA journal_mode=WAL");
        db_.execute("PRAGMA synchronous=FULL");
        db_.execute("PRAGMA foreign_keys=ON");
        db_.execute("PRAGMA temp_store=MEMORY");
        requireWritable(db_);
        const std::lock_guard lock(mutex_);
        migrate(db_);
    } catch (const std::exception& e) {
        // Whatever went wrong, the message names the file it went wrong with.
        throw std::runtime_error("database " + path + ": " + e.what());
    }
}

SqliteStorage::~SqliteStorage() = default;

int SqliteStorage::latestVersion() {
    return latestSchemaVersion();
}

int SqliteStorage::schemaVersion() {
    const std::lock_guard lock(mutex_);
    return schemaVersionOf(db_);
}

void SqliteStorage::run(Access access, const std::function<void(Tx&)>& work) {
    const Inside inside(this);
    if (access == Access::Read && pooledReads_) {
        runRead(work);
    } else {
        runWrite(access, work);
    }
}

void SqliteStorage::runWrite(Access access, const std::function<void(Tx&)>& work) {
    const std::lock_guard lock(mutex_);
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
            countUp(serviceCounters().transactionRetries);
        }
    }
}

void SqliteStorage::runRead(const std::function<void(Tx&)>& work) {
    std::unique_ptr<Reader> reader = takeReader();
    struct GiveBack {
        SqliteStorage& storage;
        std::unique_ptr<Reader>& reader;
        ~GiveBack() { storage.returnReader(std::move(reader)); }
    } giveBack{*this, reader};
    for (int attempt = 1;; ++attempt) {
        try {
            Transaction tx(reader->db, Transaction::Kind::Deferred);
            work(reader->stores);
            tx.commit();
            return;
        } catch (const SqliteBusy&) {
            if (attempt == kMaxAttempts) {
                throw;
            }
            countUp(serviceCounters().transactionRetries);
        }
    }
}

std::unique_ptr<SqliteStorage::Reader> SqliteStorage::takeReader() {
    {
        const std::lock_guard lock(readersMutex_);
        if (!idleReaders_.empty()) {
            auto reader = std::move(idleReaders_.back());
            idleReaders_.pop_back();
            return reader;
        }
    }
    // One connection per thread that reads at the same time: as many as there are workers.
    return std::make_unique<Reader>(path_);
}

void SqliteStorage::returnReader(std::unique_ptr<Reader> reader) {
    if (!reader) {
        return;
    }
    const std::lock_guard lock(readersMutex_);
    idleReaders_.push_back(std::move(reader));
}

}  // namespace zanfolino::server
