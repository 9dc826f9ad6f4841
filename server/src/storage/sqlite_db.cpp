#include "storage/sqlite_db.h"

#include <sqlite3.h>

#include <cctype>
#include <stdexcept>
#include <tuple>

namespace zanfolino::server {

namespace {

[[noreturn]] void fail(sqlite3* db, int rc, const std::string& what) {
    const std::string message = what + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
    if ((rc & 0xFF) == SQLITE_BUSY) {
        throw SqliteBusy(message);
    }
    throw std::runtime_error(message);
}

}  // namespace

SqliteDb::SqliteDb(const std::string& path) {
    // SQLite counts every allocation under one process-wide mutex unless told not to, which
    // makes connections on different threads wait for each other. It can be said only before
    // SQLite starts, so the first connection of the process says it; the counts are not used.
    [[maybe_unused]] static const int memoryStatistics = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error("cannot open database " + path + ": " + message);
    }
    sqlite3_busy_timeout(db_, 5000);
    sqlite3_extended_result_codes(db_, 1);
}

SqliteDb::~SqliteDb() {
    for (auto& [sql, statements] : idle_) {
        for (sqlite3_stmt* stmt : statements) {
            sqlite3_finalize(stmt);
        }
    }
    sqlite3_close(db_);
}

std::pair<sqlite3_stmt*, SqliteDb::Idle*> SqliteDb::acquire(std::string_view sql) {
    auto it = idle_.find(sql);
    if (it == idle_.end()) {
        it = idle_.emplace(std::string(sql), Idle()).first;
    }
    Idle& idle = it->second;
    if (!idle.empty()) {
        sqlite3_stmt* stmt = idle.back();
        idle.pop_back();
        --idleCount_;
        return {stmt, &idle};
    }
    const std::string text = sqlitePlaceholders(sql);
    sqlite3_stmt* stmt = nullptr;
    if (const int rc = sqlite3_prepare_v2(db_, text.c_str(), -1, &stmt, nullptr); rc != SQLITE_OK) {
        fail(db_, rc, "prepare");
    }
    return {stmt, &idle};
}

void SqliteDb::release(sqlite3_stmt* stmt, Idle& idle) {
    // The service has a few dozen statements; a bound keeps text built at run time in check.
    constexpr std::size_t kMaxIdle = 256;
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (idleCount_ >= kMaxIdle) {
        sqlite3_finalize(stmt);
        return;
    }
    idle.push_back(stmt);
    ++idleCount_;
}

void SqliteDb::execute(const char* sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const std::string message = std::string("SQL failed: ") + (error ? error : "unknown error");
        sqlite3_free(error);
        if ((rc & 0xFF) == SQLITE_BUSY) {
            throw SqliteBusy(message);
        }
        throw std::runtime_error(message);
    }
}

std::int64_t SqliteDb::lastInsertId() const {
    return sqlite3_last_insert_rowid(db_);
}

int SqliteDb::changes() const {
    return sqlite3_changes(db_);
}

Statement::Statement(SqliteDb& db, std::string_view sql) : db_(db) {
    std::tie(stmt_, idle_) = db.acquire(sql);
}

Statement::~Statement() {
    db_.release(stmt_, *idle_);
}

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

Statement& Statement::bind(int index, std::int64_t value) {
    if (const int rc = sqlite3_bind_int64(stmt_, index, value); rc != SQLITE_OK) {
        fail(db_.handle(), rc, "bind");
    }
    return *this;
}

Statement& Statement::bind(int index, std::string_view value) {
    if (const int rc = sqlite3_bind_text64(stmt_, index, value.data(), value.size(),
                                           SQLITE_TRANSIENT, SQLITE_UTF8);
        rc != SQLITE_OK) {
        fail(db_.handle(), rc, "bind");
    }
    return *this;
}

Statement& Statement::bindNull(int index) {
    if (const int rc = sqlite3_bind_null(stmt_, index); rc != SQLITE_OK) {
        fail(db_.handle(), rc, "bind");
    }
    return *this;
}

bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    fail(db_.handle(), rc, "step");
}

bool Statement::run() {
    int rc = SQLITE_ROW;
    while (rc == SQLITE_ROW) {
        rc = sqlite3_step(stmt_);
    }
    if (rc == SQLITE_DONE) {
        return true;
    }
    if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY) {
        return false;
    }
    fail(db_.handle(), rc, "step");
}

std::int64_t Statement::columnInt(int index) const {
    return sqlite3_column_int64(stmt_, index);
}

bool Statement::columnIsNull(int index) const {
    return sqlite3_column_type(stmt_, index) == SQLITE_NULL;
}

std::string Statement::columnText(int index) const {
    const auto* text = sqlite3_column_text(stmt_, index);
    const int size = sqlite3_column_bytes(stmt_, index);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size))
                : std::string();
}

Transaction::Transaction(SqliteDb& db, Kind kind) : db_(db) {
    Statement(db_, kind == Kind::Immediate ? "BEGIN IMMEDIATE" : "BEGIN DEFERRED").run();
}

Transaction::~Transaction() {
    if (!done_) {
        sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void Transaction::commit() {
    Statement(db_, "COMMIT").run();
    done_ = true;
}

}  // namespace zanfolino::server
