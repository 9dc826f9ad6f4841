#include "storage/sqlite_sql_db.h"

#include <cctype>
#include <stdexcept>
#include <type_traits>

namespace zanfolino::server {

namespace {

void bindAll(Statement& statement, const SqlValues& values) {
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
    SqliteRows(SqliteDb& db, const std::string& sql, const SqlValues& values)
        : statement_(db, sqlitePlaceholders(sql).c_str()) {
        bindAll(statement_, values);
    }

    bool next() override { return statement_.step(); }
    bool isNull(int column) const override { return statement_.columnIsNull(column); }
    std::int64_t integer(int column) const override { return statement_.columnInt(column); }
    std::string text(int column) const override { return statement_.columnText(column); }
    bool flag(int column) const override { return statement_.columnInt(column) != 0; }
    std::string bytes(int column) const override { return statement_.columnText(column); }

private:
    Statement statement_;
};

}  // namespace

std::string sqlitePlaceholders(std::string_view sql) {
    std::string out(sql);
    char quote = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const char c = out[i];
        if (quote != 0) {
            if (c == quote) {
                quote = 0;  // a doubled quote closes and opens again: the same result
            }
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '$' && i + 1 < out.size() &&
                   std::isdigit(static_cast<unsigned char>(out[i + 1])) != 0) {
            out[i] = '?';
        }
    }
    return out;
}

SqlRows SqliteSqlDb::query(const std::string& sql, const SqlValues& values) {
    return SqlRows(std::make_unique<SqliteRows>(db_, sql, values));
}

std::int64_t SqliteSqlDb::run(const std::string& sql, const SqlValues& values) {
    const auto changed = runUnlessUnique(sql, values);
    if (!changed) {
        throw std::runtime_error("a UNIQUE key refused a write: " + sql);
    }
    return *changed;
}

std::optional<std::int64_t> SqliteSqlDb::runUnlessUnique(const std::string& sql,
                                                         const SqlValues& values) {
    Statement statement(db_, sqlitePlaceholders(sql).c_str());
    bindAll(statement, values);
    if (!statement.run()) {
        return std::nullopt;
    }
    return db_.changes();
}

std::optional<std::int64_t> SqliteSqlDb::insertId(const std::string& sql, const SqlValues& values) {
    if (run(sql, values) == 0) {
        return std::nullopt;
    }
    return db_.lastInsertId();
}

}  // namespace zanfolino::server
