#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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
    // Prepared statements are kept for reuse, by their SQL text: preparing costs more than
    // running most of the service's statements.
    sqlite3_stmt* acquire(const char* sql);
    void release(sqlite3_stmt* stmt);

    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, std::vector<sqlite3_stmt*>> idle_;
    std::size_t idleCount_ = 0;
};

class Statement {
public:
    Statement(SqliteDb& db, const char* sql);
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
};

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
