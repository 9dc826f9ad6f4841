#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "storage/text_hash.h"

struct pg_conn;
struct pg_result;

namespace zanfolino::server {

// A statement PostgreSQL refused; `sqlState` is its five-character SQLSTATE ("" when the
// connection itself failed).
class PgError : public std::runtime_error {
public:
    PgError(const std::string& message, std::string sqlState)
        : std::runtime_error(message), sqlState_(std::move(sqlState)) {}
    const std::string& sqlState() const { return sqlState_; }

private:
    std::string sqlState_;
};

// The transaction lost a race against a concurrent one (serialization failure or deadlock) and
// was rolled back: running it again from its start is safe.
class PgConflict : public PgError {
public:
    using PgError::PgError;
};

// The values of one statement, in the order of $1, $2, …. Text travels as text; bytes (BYTEA)
// travel in binary form, so that any byte, NUL included, arrives as it was.
class PgParams {
public:
    PgParams& add(std::int64_t value);
    PgParams& add(std::string_view text);
    PgParams& add(const char* text) { return add(std::string_view(text)); }
    PgParams& add(const std::string& text) { return add(std::string_view(text)); }
    PgParams& addNull();
    // NULL for an empty text: absent optional values, so that UNIQUE lets many rows lack them.
    PgParams& addOptional(const std::string& text);
    PgParams& addBytes(std::string_view bytes);

    int size() const { return static_cast<int>(values_.size()); }
    const char* const* values() const;
    const int* lengths() const { return lengths_.data(); }
    const int* formats() const { return formats_.data(); }

private:
    std::vector<std::optional<std::string>> values_;
    std::vector<int> lengths_;
    std::vector<int> formats_;
    mutable std::vector<const char*> pointers_;
};

// The rows of one statement, every value in PostgreSQL's text form.
class PgResult {
public:
    explicit PgResult(pg_result* result) : result_(result) {}
    ~PgResult();
    PgResult(PgResult&& other) noexcept : result_(other.result_) { other.result_ = nullptr; }
    PgResult& operator=(PgResult&& other) noexcept;
    PgResult(const PgResult&) = delete;
    PgResult& operator=(const PgResult&) = delete;

    int rows() const;
    // The number of rows an INSERT, UPDATE or DELETE touched.
    std::int64_t affected() const;
    bool isNull(int row, int column) const;
    std::int64_t integer(int row, int column) const;
    std::string text(int row, int column) const;
    bool boolean(int row, int column) const;
    // A BYTEA value (PostgreSQL sends it as hex text).
    std::string bytes(int row, int column) const;

private:
    pg_result* result_;
};

// One connection to PostgreSQL. Every statement that carries a value is prepared once per
// connection (named after its text) and run with its values bound; only the service's own fixed
// text (transaction control, schema) runs unprepared. Not thread-safe: one user at a time.
class PgConnection {
public:
    // `conninfo` is a libpq connection string (key=value or a postgresql:// URI). Throws PgError
    // naming the server but never the password.
    explicit PgConnection(const std::string& conninfo);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // Runs the prepared form of `sql` (the same text is prepared only once). Throws PgConflict
    // for a serialization failure or deadlock, PgError for anything else.
    PgResult exec(std::string_view sql, const PgParams& params = {});
    // As exec, but a unique violation rolls back just this statement and answers nullopt; the
    // transaction goes on.
    std::optional<PgResult> execUnlessUnique(std::string_view sql, const PgParams& params);
    // Fixed text of the service itself (BEGIN, schema); may hold several statements.
    void execute(const char* sql);
    // Commits the open transaction. Throws PgConflict when PostgreSQL refuses the commit as a
    // lost race, PgError when a statement of the transaction had failed (a failure the work
    // caught and went on from: PostgreSQL rolled everything back).
    void commit();
    // Ends the open transaction, if any, without a word: for cleaning up after a failure.
    void rollback() noexcept;

    // False once the connection to the server is lost; such a connection is dropped.
    bool healthy() const;
    // Waits for the socket and answers the NOTIFY messages that arrived (channel, payload).
    int socket() const;
    std::vector<std::pair<std::string, std::string>> takeNotifications();

    pg_conn* handle() const { return conn_; }

private:
    [[noreturn]] void fail(pg_result* result, const std::string& what);

    pg_conn* conn_ = nullptr;
    // SQL text → statement name
    std::unordered_map<std::string, std::string, TextHash, std::equal_to<>> prepared_;
};

// The connection string with the password left out, for messages and logs: "host=… port=…
// dbname=… user=…" (only the keys that are set).
std::string describeConnection(const std::string& conninfo);

}  // namespace zanfolino::server
