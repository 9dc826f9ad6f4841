#pragma once

#include <cstdint>
#include <filesystem>

namespace zanfolino::server {

struct BackupFigures {
    std::int64_t bytes = 0;  // of the copy
    int pages = 0;
    int schemaVersion = 0;
};

// Copies the SQLite database `from`, which a running service may be writing, to `to` with
// SQLite's online backup: one consistent snapshot (every transaction committed before the copy
// began, none in part), while the service goes on reading and writing. The copy is written
// beside `to` and renamed into place, so `to` is never half a database. Throws
// std::runtime_error naming the file and what went wrong.
BackupFigures backupSqlite(const std::filesystem::path& from, const std::filesystem::path& to);

// Makes `into` (the database of a stopped service) a copy of the backup `from`, after checking
// that it is a sound SQLite database of this service whose schema this build knows (an older
// one is migrated at the next start). Refused when `into` exists, unless `replace`; the old
// file's write-ahead log goes with it. Throws std::runtime_error naming what is wrong.
BackupFigures restoreSqlite(const std::filesystem::path& from, const std::filesystem::path& into,
                            bool replace);

}  // namespace zanfolino::server
