/*
 * Runs the stores' SQL on one SQLite connection, with values bound by position. Reads hand out a
 * row source that owns its statement and steps it on demand. Writes all pass through
 * runUnlessUnique(), which reports a refused UNIQUE key as nullopt; run() turns that into an
 * exception, and insertId() builds on run().
 */
#include "storage/sqlite_sql_db.h"

#include <stdexcept>
#include <type_traits>

namespace zanfolino::server {

namespace {

void bindAll(Statement& statement, const SqlValues& values) {
    // SQLite numbers parameters from 1, so the first value goes to ?1; a null takes up its number
    // too.
    int index = 1;
    for (const SqlValues::Value& value : values.values()) {
        std::visit(
            [&statement, index](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::monostate>) {
                    statement.bindNull(index);
                } else if constexpr (std::is_same_v<T, SqlValues::Bytes>) {
                    // SQLite keeps them as text of the given length, which may hold any byte.
                    statement.bind(index, std::string_view(v.value));
                } else if constexpr (std::is_same_v<T, std::string>) {
                    statement.bind(index, std::string_view(v));
                } else {
                    statement.bind(index, v);
                }
            },
            value);
        ++index;
    }
}

class SqliteRows final : public SqlRows::Source {
public:
    SqliteRows(SqliteDb& db, std::string_view sql, const SqlValues& values) : statement_(db, sql) {
        bindAll(statement_, values);
    }

    bool next() override { return statement_.step(); }
    bool isNull(int column) const override { return statement_.columnIsNull(column); }
    std::int64_t integer(int column) const override { return statement_.columnInt(column); }
    std::string text(int column) const override { return statement_.columnText(column); }
    // SQLite has no boolean type: 0 reads as false, any other integer as true.
    bool flag(int column) const override { return statement_.columnInt(column) != 0; }
    std::string bytes(int column) const override { return statement_.columnText(column); }

private:
    Statement statement_;
};

}  // namespace

SqlRows SqliteSqlDb::query(std::string_view sql, const SqlValues& values) {
    return SqlRows(std::make_unique<SqliteRows>(db_, sql, values));
}

std::int64_t SqliteSqlDb::run(std::string_view sql, const SqlValues& values) {
    const auto changed = runUnlessUnique(sql, values);
    if (!changed) {
        throw std::runtime_error("a UNIQUE key refused a write: " + std::string(sql));
    }
    return *changed;
}

std::optional<std::int64_t> SqliteSqlDb::runUnlessUnique(std::string_view sql,
                                                         const SqlValues& values) {
    Statement statement(db_, sql);
    bindAll(statement, values);
    if (!statement.run()) {
        return std::nullopt;
    }
    // Read before another write on this connection replaces the count. Zero is still a result,
    // distinct from the nullopt of a refused key.
    return db_.changes();
}

std::optional<std::int64_t> SqliteSqlDb::insertId(std::string_view sql, const SqlValues& values) {
    // An insert that adds no row, as with ON CONFLICT DO NOTHING, leaves SQLite's last id at that
    // of an earlier insert, so it must not be returned.
    if (run(sql, values) == 0) {
        return std::nullopt;
    }
    return db_.lastInsertId();
}

}  // namespace zanfolino::server
