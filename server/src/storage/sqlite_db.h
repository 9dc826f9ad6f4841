#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "storage/text_hash.h"

struct sqlite3;
struct sqlite3_stmt;

namespace zanfolino::server {

// The database was locked by another connection for longer than the busy timeout, or a
// transaction lost a race it cannot wait out. Rolling back and running the transaction again
// from its start is safe.
class SqliteBusy : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Thin RAII layer over the SQLite C API. Every statement is prepared and takes its values only
// through bind calls.
class SqliteDb {
public:
    explicit SqliteDb(const std::string& path);
    ~SqliteDb();
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;

    sqlite3* handle() const { return db_; }
    // Runs fixed SQL text of the service itself (schema, pragmas); never outside input.
    // Throws SqliteBusy when the database stayed locked.
    void execute(const char* sql);
    std::int64_t lastInsertId() const;
    int changes() const;

private:
    friend class Statement;
    using Idle = std::vector<sqlite3_stmt*>;
    // Prepared statements are kept for reuse, by their SQL text as the caller wrote it:
    // preparing costs more than running most of the service's statements. The statement comes
    // with the list it goes back to.
    std::pair<sqlite3_stmt*, Idle*> acquire(std::string_view sql);
    void release(sqlite3_stmt* stmt, Idle& idle);

    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, Idle, TextHash, std::equal_to<>> idle_;
    std::size_t idleCount_ = 0;
};

// A statement with its values bound only through bind calls. Its text may write the numbered
// placeholders ?1, ?2, … or $1, $2, … (as the stores do for both databases; see
// sqlitePlaceholders).
class Statement {
public:
    Statement(SqliteDb& db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, std::string_view value);
    Statement& bindNull(int index);

    // Steps once: true while a row is available.
    bool step();
    // Steps to completion; false when a UNIQUE constraint refused the write.
    bool run();

    std::int64_t columnInt(int index) const;
    bool columnIsNull(int index) const;
    std::string columnText(int index) const;

private:
    SqliteDb& db_;
    sqlite3_stmt* stmt_ = nullptr;
    SqliteDb::Idle* idle_ = nullptr;
};

// `sql` with each placeholder $n outside quotes written ?n, SQLite's spelling of a numbered
// parameter ($n would be a named one, numbered by its first appearance).
std::string sqlitePlaceholders(std::string_view sql);

// BEGIN ... COMMIT; rolls back when left without commit(). Immediate takes the write lock at
// the start, so that what the transaction read stays true until it commits; Deferred is for
// transactions that only read.
class Transaction {
public:
    enum class Kind { Immediate, Deferred };
    explicit Transaction(SqliteDb& db, Kind kind = Kind::Immediate);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    SqliteDb& db_;
    bool done_ = false;
};

}  // namespace zanfolino::server
