#include "storage/pg_connection.h"

#include <libpq-fe.h>

#include <charconv>
#include <cstdio>
#include <cstring>

namespace zanfolino::server {

namespace {

constexpr const char* kUniqueViolation = "23505";

bool isConflict(const std::string& sqlState) {
    return sqlState == "40001" || sqlState == "40P01";  // serialization failure, deadlock
}

// libpq's own messages about a malformed connection string quote parts of it, which may be the
// password: check it first and say only that it is malformed.
void requireWellFormed(const std::string& conninfo) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &error);
    PQfreemem(error);
    if (options == nullptr) {
        throw PgError("the PostgreSQL connection string (--pg-url) is malformed", "");
    }
    PQconninfoFree(options);
}

std::string trimmed(const char* message) {
    std::string text = message ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

// Notices (e.g. "already exists, skipping" of the schema's IF NOT EXISTS) are routine; warnings
// are worth a line on stderr.
void reportWarnings(void*, const PGresult* result) {
    const char* severity = PQresultErrorField(result, PG_DIAG_SEVERITY_NONLOCALIZED);
    if (severity != nullptr && std::strcmp(severity, "WARNING") == 0) {
        std::fprintf(stderr, "postgresql: %s", PQresultErrorMessage(result));
    }
}

}  // namespace

PgParams& PgParams::add(std::int64_t value) {
    values_.emplace_back(std::to_string(value));
    lengths_.push_back(0);
    formats_.push_back(0);
    return *this;
}

PgParams& PgParams::add(std::string_view text) {
    // Text parameters end at their first NUL; PostgreSQL text cannot hold one either.
    if (text.find('\0') != std::string_view::npos) {
        throw PgError("a text value with a NUL character cannot be stored as text", "");
    }
    values_.emplace_back(std::string(text));
    lengths_.push_back(0);
    formats_.push_back(0);
    return *this;
}

PgParams& PgParams::addNull() {
    values_.emplace_back(std::nullopt);
    lengths_.push_back(0);
    formats_.push_back(0);
    return *this;
}

PgParams& PgParams::addOptional(const std::string& text) {
    return text.empty() ? addNull() : add(text);
}

PgParams& PgParams::addBytes(std::string_view bytes) {
    values_.emplace_back(std::string(bytes));
    lengths_.push_back(static_cast<int>(bytes.size()));
    formats_.push_back(1);
    return *this;
}

const char* const* PgParams::values() const {
    pointers_.clear();
    for (const auto& value : values_) {
        pointers_.push_back(value ? value->c_str() : nullptr);
    }
    return pointers_.data();
}

PgResult::~PgResult() {
    PQclear(result_);
}

PgResult& PgResult::operator=(PgResult&& other) noexcept {
    if (this != &other) {
        PQclear(result_);
        result_ = other.result_;
        other.result_ = nullptr;
    }
    return *this;
}

int PgResult::rows() const {
    return PQntuples(result_);
}

std::int64_t PgResult::affected() const {
    const char* count = PQcmdTuples(result_);
    std::int64_t n = 0;
    std::from_chars(count, count + std::strlen(count), n);
    return n;
}

bool PgResult::isNull(int row, int column) const {
    return PQgetisnull(result_, row, column) != 0;
}

std::int64_t PgResult::integer(int row, int column) const {
    const char* value = PQgetvalue(result_, row, column);
    const std::size_t size = static_cast<std::size_t>(PQgetlength(result_, row, column));
    std::int64_t n = 0;
    const auto [end, ec] = std::from_chars(value, value + size, n);
    if (ec != std::errc() || end != value + size) {
        throw PgError("not a whole number in column " + std::to_string(column), "");
    }
    return n;
}

std::string PgResult::text(int row, int column) const {
    return std::string(PQgetvalue(result_, row, column),
                       static_cast<std::size_t>(PQgetlength(result_, row, column)));
}

bool PgResult::boolean(int row, int column) const {
    return !isNull(row, column) && PQgetvalue(result_, row, column)[0] == 't';
}

std::string PgResult::bytes(int row, int column) const {
    std::size_t size = 0;
    unsigned char* raw = PQunescapeBytea(
        reinterpret_cast<const unsigned char*>(PQgetvalue(result_, row, column)), &size);
    if (raw == nullptr) {
        throw PgError("out of memory reading a byte value", "");
    }
    std::string bytes(reinterpret_cast<const char*>(raw), size);
    PQfreemem(raw);
    return bytes;
}

PgConnection::PgConnection(const std::string& conninfo) {
    requireWellFormed(conninfo);
    // The first dbname is expanded as the whole connection string; the keys after it win over
    // it: the service speaks UTF-8 whatever the environment says.
    const char* keys[] = {"dbname", "client_encoding", "fallback_application_name", nullptr};
    const char* values[] = {conninfo.c_str(), "UTF8", "zanfolino-server", nullptr};
    conn_ = PQconnectdbParams(keys, values, 1);
    if (conn_ == nullptr) {
        throw PgError("cannot connect to PostgreSQL: out of memory", "");
    }
    if (PQstatus(conn_) != CONNECTION_OK) {
        const std::string message = trimmed(PQerrorMessage(conn_));
        PQfinish(conn_);
        conn_ = nullptr;
        throw PgError(
            "cannot connect to PostgreSQL (" + describeConnection(conninfo) + "): " + message, "");
    }
    PQsetNoticeReceiver(conn_, reportWarnings, nullptr);
    const char* encoding = PQparameterStatus(conn_, "server_encoding");
    if (encoding == nullptr || std::string(encoding) != "UTF8") {
        PQfinish(conn_);
        conn_ = nullptr;
        throw PgError("the PostgreSQL database must use the encoding UTF8, not " +
                          std::string(encoding ? encoding : "(unknown)"),
                      "");
    }
}

PgConnection::~PgConnection() {
    PQfinish(conn_);
}

void PgConnection::fail(pg_result* result, const std::string& what) {
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    std::string sqlState = state ? state : "";
    const std::string message =
        what + ": " + trimmed(result ? PQresultErrorMessage(result) : PQerrorMessage(conn_));
    PQclear(result);
    if (isConflict(sqlState)) {
        throw PgConflict(message, std::move(sqlState));
    }
    throw PgError(message, std::move(sqlState));
}

PgResult PgConnection::exec(std::string_view sql, const PgParams& params) {
    auto it = prepared_.find(sql);
    if (it == prepared_.end()) {
        std::string name = "z";
        name += std::to_string(prepared_.size() + 1);
        const std::string text(sql);
        pg_result* prepared = PQprepare(conn_, name.c_str(), text.c_str(), 0, nullptr);
        if (PQresultStatus(prepared) != PGRES_COMMAND_OK) {
            fail(prepared, "prepare");
        }
        PQclear(prepared);
        it = prepared_.emplace(text, name).first;
    }
    pg_result* result = PQexecPrepared(conn_, it->second.c_str(), params.size(), params.values(),
                                       params.lengths(), params.formats(), 0);
    const auto status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        fail(result, "statement");
    }
    return PgResult(result);
}

std::optional<PgResult> PgConnection::execUnlessUnique(std::string_view sql,
                                                       const PgParams& params) {
    execute("SAVEPOINT unique_check");
    try {
        PgResult result = exec(sql, params);
        execute("RELEASE SAVEPOINT unique_check");
        return result;
    } catch (const PgError& e) {
        if (e.sqlState() != kUniqueViolation) {
            throw;
        }
    }
    execute("ROLLBACK TO SAVEPOINT unique_check");
    return std::nullopt;
}

void PgConnection::execute(const char* sql) {
    pg_result* result = PQexec(conn_, sql);
    const auto status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        fail(result, "statement");
    }
    PQclear(result);
}

void PgConnection::commit() {
    if (PQtransactionStatus(conn_) == PQTRANS_INERROR) {
        throw PgError("a statement of the transaction failed; nothing of it was written", "");
    }
    execute("COMMIT");
}

void PgConnection::rollback() noexcept {
    if (conn_ != nullptr && PQtransactionStatus(conn_) != PQTRANS_IDLE) {
        PQclear(PQexec(conn_, "ROLLBACK"));
    }
}

bool PgConnection::healthy() const {
    return conn_ != nullptr && PQstatus(conn_) == CONNECTION_OK;
}

int PgConnection::socket() const {
    return PQsocket(conn_);
}

std::vector<std::pair<std::string, std::string>> PgConnection::takeNotifications() {
    std::vector<std::pair<std::string, std::string>> notes;
    if (PQconsumeInput(conn_) == 0) {
        return notes;  // the connection is gone; healthy() says so
    }
    while (PGnotify* note = PQnotifies(conn_)) {
        notes.emplace_back(note->relname, note->extra);
        PQfreemem(note);
    }
    return notes;
}

std::string describeConnection(const std::string& conninfo) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &error);
    PQfreemem(error);
    if (options == nullptr) {
        return "a malformed connection string";
    }
    std::string description;
    for (const char* key : {"host", "hostaddr", "port", "dbname", "user"}) {
        for (PQconninfoOption* o = options; o->keyword != nullptr; ++o) {
            if (o->val != nullptr && o->val[0] != '\0' && std::strcmp(o->keyword, key) == 0) {
                if (!description.empty()) {
                    description += ' ';
                }
                description.append(key).append("=").append(o->val);
            }
        }
    }
    PQconninfoFree(options);
    return description.empty() ? "libpq's defaults" : description;
}

}  // namespace zanfolino::server
