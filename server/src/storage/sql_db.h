#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zanfolino::server {

// The values of one statement, in the order of its placeholders $1, $2, ….
class SqlValues {
public:
    SqlValues() { values_.reserve(kUsual); }

    // Bytes that may hold any value, NUL included (BYTEA in PostgreSQL, BLOB in SQLite).
    struct Bytes {
        std::string value;
    };
    using Value = std::variant<std::monostate, std::int64_t, std::string, Bytes>;

    SqlValues& add(std::int64_t value);
    SqlValues& add(std::string_view text);
    SqlValues& add(const char* text) { return add(std::string_view(text)); }
    SqlValues& add(const std::string& text) { return add(std::string_view(text)); }
    SqlValues& addNull();
    // NULL for an empty text: absent optional values, so that UNIQUE lets many rows lack them.
    SqlValues& addOptional(const std::string& text);
    SqlValues& addOptional(const std::optional<std::int64_t>& value);
    SqlValues& addBytes(std::string_view bytes);

    const std::vector<Value>& values() const { return values_; }

private:
    static constexpr std::size_t kUsual = 16;  // more than most statements take
    std::vector<Value> values_;
};

// The rows a statement answers, one at a time: next() moves to the first row and on; the
// columns are read from the row it moved to.
class SqlRows {
public:
    class Source {
    public:
        virtual ~Source() = default;
        virtual bool next() = 0;
        virtual bool isNull(int column) const = 0;
        virtual std::int64_t integer(int column) const = 0;
        virtual std::string text(int column) const = 0;
        // A truth value, whether the database keeps it as a boolean or as 0 and 1.
        virtual bool flag(int column) const = 0;
        virtual std::string bytes(int column) const = 0;
    };

    explicit SqlRows(std::unique_ptr<Source> source) : source_(std::move(source)) {}

    bool next() { return source_->next(); }
    bool isNull(int column) const { return source_->isNull(column); }
    std::int64_t integer(int column) const { return source_->integer(column); }
    // 0 for NULL.
    std::int64_t integerOr0(int column) const { return isNull(column) ? 0 : integer(column); }
    std::optional<std::int64_t> optionalInteger(int column) const {
        return isNull(column) ? std::nullopt : std::optional(integer(column));
    }
    // "" for NULL.
    std::string text(int column) const { return source_->text(column); }
    bool flag(int column) const { return source_->flag(column); }
    std::string bytes(int column) const { return source_->bytes(column); }

private:
    std::unique_ptr<Source> source_;
};

// One connection to the database as the stores use it: SQL text with the placeholders $1, $2, …
// (each statement prepared once per connection and kept), and the few places where SQLite and
// PostgreSQL differ. The stores run their statements inside the transaction their storage
// opened around them.
class SqlDb {
public:
    virtual ~SqlDb() = default;

    // Runs a statement that answers rows.
    virtual SqlRows query(std::string_view sql, const SqlValues& values = {}) = 0;
    // Runs a statement to its end; answers how many rows it inserted, changed or deleted.
    virtual std::int64_t run(std::string_view sql, const SqlValues& values = {}) = 0;
    // As run, but a UNIQUE key refusing the write writes nothing of this statement and answers
    // nullopt; the transaction goes on.
    virtual std::optional<std::int64_t> runUnlessUnique(std::string_view sql,
                                                        const SqlValues& values) = 0;
    // Runs an INSERT into a table keyed by `id` and answers the id of the new row; nullopt when
    // it wrote none (ON CONFLICT DO NOTHING).
    virtual std::optional<std::int64_t> insertId(std::string_view sql, const SqlValues& values) = 0;

    // " FOR UPDATE SKIP LOCKED" where a read must lock the rows it claims for the transaction
    // against concurrent writers, passing over rows another transaction holds; "" where a
    // writing transaction holds the whole database already.
    virtual const char* skipLocked() const = 0;
    // Makes transactions that take the lock `name` run one after the other across processes,
    // until the transaction ends; nothing where writers run one at a time.
    virtual void lockNamed(const std::string& name) = 0;
    // True where writing transactions run side by side and a rule that decides from rows it does
    // not write must make the deciders write a common row (see PgStorage); false where writers
    // run one at a time.
    virtual bool concurrentWriters() const = 0;
    // True where the ids of a table's rows run without gaps as long as rows are deleted only from
    // the oldest end (SQLite gives a rolled-back insert's number back; PostgreSQL spends it).
    virtual bool gaplessIds() const = 0;
    // The function that answers where text $2 starts in text $1, from 1, 0 when nowhere; it
    // compares plain text (no patterns).
    virtual const char* position() const = 0;
};

}  // namespace zanfolino::server
