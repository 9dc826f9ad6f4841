#include "storage/sqlite_storage.h"

#include <stdexcept>

#include "storage/migrations.h"

namespace zanfolino::server {

SqliteStorage::SqliteStorage(const std::string& path) : db_(path), stores_(db_) {
    db_.execute("PRAGMA journal_mode=WAL");
    db_.execute("PRAGMA synchronous=FULL");
    db_.execute("PRAGMA foreign_keys=ON");
    const std::lock_guard lock(mutex_);
    migrate(db_);
}

int SqliteStorage::latestVersion() {
    return latestSchemaVersion();
}

int SqliteStorage::schemaVersion() {
    const std::lock_guard lock(mutex_);
    return schemaVersionOf(db_);
}

void SqliteStorage::run(Access access, const std::function<void(Tx&)>& work) {
    // The mutex is not recursive, and SQLite has no nested BEGIN: fail loudly instead of hanging.
    if (owner_.load() == std::this_thread::get_id()) {
        throw std::logic_error("a storage transaction inside another one");
    }
    const std::lock_guard lock(mutex_);
    owner_.store(std::this_thread::get_id());
    struct ClearOwner {
        std::atomic<std::thread::id>& owner;
        ~ClearOwner() { owner.store(std::thread::id()); }
    } clearOwner{owner_};

    const auto kind =
        access == Access::Write ? Transaction::Kind::Immediate : Transaction::Kind::Deferred;
    for (int attempt = 1;; ++attempt) {
        try {
            Transaction tx(db_, kind);
            work(stores_);
            tx.commit();
            return;
        } catch (const SqliteBusy&) {
            // Rolled back by now; the busy timeout already waited for the other writer.
            if (attempt == kMaxAttempts) {
                throw;
            }
        }
    }
}

}  // namespace zanfolino::server
