#include "ops/sqlite_backup.h"

#include <sqlite3.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "storage/migrations.h"

namespace zanfolino::server {

namespace {

struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Connection = std::unique_ptr<sqlite3, Closer>;

Connection open(const std::filesystem::path& file, int flags) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
    Connection connection(db);
    if (rc != SQLITE_OK) {
        throw std::runtime_error("cannot open " + file.string() + ": " +
                                 (db ? sqlite3_errmsg(db) : "out of memory"));
    }
    sqlite3_busy_timeout(db, 5000);
    return connection;
}

// One value of fixed SQL of this file (never outside input).
std::string single(sqlite3* db, const char* sql, const std::filesystem::path& file) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        const std::string message = sqlite3_errmsg(db);
        sqlite3_finalize(stmt);
        throw std::runtime_error(file.string() + ": " + message);
    }
    std::string value;
    if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_text(stmt, 0) != nullptr) {
        value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    const int rc = sqlite3_finalize(stmt);
    if (rc != SQLITE_OK) {
        throw std::runtime_error(file.string() + ": " + sqlite3_errmsg(db));
    }
    return value;
}

// The whole of `from` into `to` in one step: the snapshot of one read transaction.
int copy(sqlite3* from, sqlite3* to, const std::filesystem::path& target) {
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (backup == nullptr) {
        throw std::runtime_error("cannot back up into " + target.string() + ": " +
                                 sqlite3_errmsg(to));
    }
    int rc = SQLITE_OK;
    do {
        rc = sqlite3_backup_step(backup, -1);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            sqlite3_sleep(50);
        }
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    const int pages = sqlite3_backup_pagecount(backup);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) {
        throw std::runtime_error("backup into " + target.string() +
                                 " failed: " + sqlite3_errstr(rc));
    }
    return pages;
}

std::filesystem::path besides(const std::filesystem::path& file) {
    return file.string() + ".part";
}

void removeWithLog(const std::filesystem::path& db) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        std::filesystem::remove(db.string() + suffix);
    }
}

}  // namespace

BackupFigures backupSqlite(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (!std::filesystem::exists(from)) {
        throw std::runtime_error("no database " + from.string());
    }
    const auto part = besides(to);
    removeWithLog(part);
    BackupFigures figures;
    {
        const Connection source = open(from, SQLITE_OPEN_READONLY);
        const Connection target = open(part, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        figures.pages = copy(source.get(), target.get(), to);
        figures.schemaVersion = std::stoi(single(target.get(), "PRAGMA user_version", to));
        // The copy keeps no write-ahead log of its own: one self-contained file.
        single(target.get(), "PRAGMA journal_mode=DELETE", to);
    }
    std::filesystem::rename(part, to);
    figures.bytes = static_cast<std::int64_t>(std::filesystem::file_size(to));
    return figures;
}

BackupFigures restoreSqlite(const std::filesystem::path& from, const std::filesystem::path& into,
                            bool replace) {
    if (!std::filesystem::exists(from)) {
        throw std::runtime_error("no backup " + from.string());
    }
    if (std::filesystem::exists(into) && !replace) {
        throw std::runtime_error(into.string() +
                                 " exists: stop the service and restore with --replace");
    }
    BackupFigures figures;
    const Connection source = open(from, SQLITE_OPEN_READONLY);
    const std::string integrity = single(source.get(), "PRAGMA quick_check", from);
    if (integrity != "ok") {
        throw std::runtime_error(from.string() + " is damaged: " + integrity);
    }
    if (single(source.get(),
               "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'accounts'",
               from) != "1") {
        throw std::runtime_error(from.string() + " is no database of the zanfolino service");
    }
    figures.schemaVersion = std::stoi(single(source.get(), "PRAGMA user_version", from));
    if (figures.schemaVersion > latestSchemaVersion()) {
        throw std::runtime_error(from.string() + " has schema version " +
                                 std::to_string(figures.schemaVersion) + "; this service knows " +
                                 std::to_string(latestSchemaVersion()) + " at most");
    }
    const auto part = besides(into);
    removeWithLog(part);
    {
        const Connection target = open(part, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        figures.pages = copy(source.get(), target.get(), into);
    }
    removeWithLog(into);
    std::filesystem::rename(part, into);
    figures.bytes = static_cast<std::int64_t>(std::filesystem::file_size(into));
    return figures;
}

}  // namespace zanfolino::server
