#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "storage/sql_stores.h"
#include "storage/sqlite_db.h"
#include "storage/sqlite_sql_db.h"
#include "storage/storage.h"

namespace zanfolino::server {

// Storage in one SQLite file (WAL). Opening brings the schema up to date with the versioned
// migrations. Writing transactions share one connection, serialised by a mutex that a
// transaction holds from BEGIN to COMMIT: every transaction is short, and the slow part of
// account work (password hashing) happens outside it. Reading transactions take a connection of
// their own from a pool, so that reads run side by side and never wait for a writer (WAL gives
// each the state of the last commit before it began). Other processes on the same file are kept
// apart by SQLite's own locks: a writing transaction begins IMMEDIATE, waits up to the busy
// timeout and runs again when it still lost. An in-memory database has only the one connection.
class SqliteStorage final : public Storage {
public:
    explicit SqliteStorage(const std::string& path);
    ~SqliteStorage() override;

    // The schema version this build writes.
    static int latestVersion();
    int schemaVersion();

    // How often a transaction runs before a lasting conflict becomes its error.
    static constexpr int kMaxAttempts = 5;

protected:
    void run(Access access, const std::function<void(Tx&)>& work) override;

private:
    // A read-only connection with its stores.
    struct Reader {
        explicit Reader(const std::string& path);
        SqliteDb db;
        SqliteSqlDb sql;
        SqlStores stores;
    };
    std::unique_ptr<Reader> takeReader();
    void returnReader(std::unique_ptr<Reader> reader);
    void runWrite(Access access, const std::function<void(Tx&)>& work);
    void runRead(const std::function<void(Tx&)>& work);

    const std::string path_;
    const bool pooledReads_;
    std::mutex mutex_;
    SqliteDb db_;
    SqliteSqlDb sql_;
    SqlStores stores_;
    std::mutex readersMutex_;
    std::vector<std::unique_ptr<Reader>> idleReaders_;
};

}  // namespace zanfolino::server
