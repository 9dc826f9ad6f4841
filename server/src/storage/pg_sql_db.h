#pragma once

#include "storage/pg_connection.h"
#include "storage/sql_db.h"

namespace zanfolino::server {

// The stores' SQL on one PostgreSQL connection: the statements as they are written, prepared
// once per connection; new ids through RETURNING; concurrent writers kept apart by row locks
// and PostgreSQL's first-updater-wins rule.
class PgSqlDb final : public SqlDb {
public:
    explicit PgSqlDb(PgConnection& db) : db_(db) {}

    SqlRows query(std::string_view sql, const SqlValues& values = {}) override;
    std::int64_t run(std::string_view sql, const SqlValues& values = {}) override;
    std::optional<std::int64_t> runUnlessUnique(std::string_view sql,
                                                const SqlValues& values) override;
    std::optional<std::int64_t> insertId(std::string_view sql, const SqlValues& values) override;
    const char* skipLocked() const override { return " FOR UPDATE SKIP LOCKED"; }
    void lockNamed(const std::string& name) override;
    bool concurrentWriters() const override { return true; }
    bool gaplessIds() const override { return false; }
    const char* position() const override { return "strpos"; }

private:
    PgConnection& db_;
};

}  // namespace zanfolino::server
