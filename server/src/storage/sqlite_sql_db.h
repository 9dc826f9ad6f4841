#pragma once

#include <string>
#include <string_view>

#include "storage/sql_db.h"
#include "storage/sqlite_db.h"

namespace zanfolino::server {

// The stores' SQL on one SQLite connection: the placeholders $1, $2, … spelled ?1, ?2, …, the
// statements kept prepared by SqliteDb; new ids from the last insert; one writer at a time.
class SqliteSqlDb final : public SqlDb {
public:
    explicit SqliteSqlDb(SqliteDb& db) : db_(db) {}

    SqlRows query(const std::string& sql, const SqlValues& values = {}) override;
    std::int64_t run(const std::string& sql, const SqlValues& values = {}) override;
    std::optional<std::int64_t> runUnlessUnique(const std::string& sql,
                                                const SqlValues& values) override;
    std::optional<std::int64_t> insertId(const std::string& sql, const SqlValues& values) override;
    const char* skipLocked() const override { return ""; }
    void lockNamed(const std::string&) override {}
    bool concurrentWriters() const override { return false; }
    bool gaplessIds() const override { return true; }
    const char* position() const override { return "instr"; }

private:
    SqliteDb& db_;
};

// `sql` with each placeholder $n outside quotes written ?n, SQLite's spelling of a numbered
// parameter ($n would be a named one, numbered by its first appearance).
std::string sqlitePlaceholders(std::string_view sql);

}  // namespace zanfolino::server
