#pragma once

#include <string>
#include <string_view>

#include "storage/sql_db.h"
#include "storage/sqlite_db.h"

namespace zanfolino::server {

// The stores' SQL on one SQLite connection: the statements kept prepared by SqliteDb, which
// spells their placeholders $1, $2, … as ?1, ?2, …; new ids from the last insert; one writer at
// a time.
class SqliteSqlDb final : public SqlDb {
public:
    explicit SqliteSqlDb(SqliteDb& db) : db_(db) {}

    SqlRows query(std::string_view sql, const SqlValues& values = {}) override;
    std::int64_t run(std::string_view sql, const SqlValues& values = {}) override;
    std::optional<std::int64_t> runUnlessUnique(std::string_view sql,
                                                const SqlValues& values) override;
    std::optional<std::int64_t> insertId(std::string_view sql, const SqlValues& values) override;
    const char* skipLocked() const override { return ""; }
    void lockNamed(const std::string&) override {}
    bool concurrentWriters() const override { return false; }
    bool gaplessIds() const override { return true; }
    const char* position() const override { return "instr"; }

private:
    SqliteDb& db_;
};

}  // namespace zanfolino::server
