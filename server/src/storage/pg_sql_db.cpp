#include "storage/pg_sql_db.h"

#include <type_traits>

namespace zanfolino::server {

namespace {

PgParams paramsOf(const SqlValues& values) {
    PgParams params;
    for (const SqlValues::Value& value : values.values()) {
        std::visit(
            [&params](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::monostate>) {
                    params.addNull();
                } else if constexpr (std::is_same_v<T, SqlValues::Bytes>) {
                    params.addBytes(v.value);
                } else {
                    params.add(v);
                }
            },
            value);
    }
    return params;
}

class PgRows final : public SqlRows::Source {
public:
    explicit PgRows(PgResult result) : result_(std::move(result)) {}

    bool next() override { return ++row_ < result_.rows(); }
    bool isNull(int column) const override { return result_.isNull(row_, column); }
    std::int64_t integer(int column) const override { return result_.integer(row_, column); }
    std::string text(int column) const override { return result_.text(row_, column); }
    bool flag(int column) const override {
        if (result_.isNull(row_, column)) {
            return false;
        }
        const std::string value = result_.text(row_, column);
        if (value == "t" || value == "f") {
            return value == "t";
        }
        return result_.integer(row_, column) != 0;
    }
    std::string bytes(int column) const override { return result_.bytes(row_, column); }

private:
    PgResult result_;
    int row_ = -1;
};

}  // namespace

void PgSqlDb::lockNamed(const std::string& name) {
    // Released at the end of the transaction; per schema, as the migrations' lock.
    db_.exec("SELECT pg_advisory_xact_lock(hashtext(current_schema() || '.' || $1))",
             PgParams().add(name));
}

SqlRows PgSqlDb::query(std::string_view sql, const SqlValues& values) {
    return SqlRows(std::make_unique<PgRows>(db_.exec(sql, paramsOf(values))));
}

std::int64_t PgSqlDb::run(std::string_view sql, const SqlValues& values) {
    return db_.exec(sql, paramsOf(values)).affected();
}

std::optional<std::int64_t> PgSqlDb::runUnlessUnique(std::string_view sql,
                                                     const SqlValues& values) {
    const auto result = db_.execUnlessUnique(sql, paramsOf(values));
    if (!result) {
        return std::nullopt;
    }
    return result->affected();
}

std::optional<std::int64_t> PgSqlDb::insertId(std::string_view sql, const SqlValues& values) {
    const PgResult result = db_.exec(std::string(sql) + " RETURNING id", paramsOf(values));
    if (result.rows() == 0) {
        return std::nullopt;
    }
    return result.integer(0, 0);
}

}  // namespace zanfolino::server
