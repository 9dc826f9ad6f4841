#include "storage/open_storage.h"

#include "storage/pg_process_relay.h"
#include "storage/pg_storage.h"
#include "storage/sqlite_storage.h"

namespace zanfolino::server {

std::unique_ptr<Storage> openStorage(const ServerConfig& config) {
    switch (config.storage) {
        case StorageKind::Postgresql:
            return std::make_unique<PgStorage>(config.pgUrl, config.pgConnections);
        case StorageKind::Sqlite:
            break;
    }
    return std::make_unique<SqliteStorage>(config.database.string());
}

std::unique_ptr<ProcessRelay> openProcessRelay(const ServerConfig& config) {
    if (config.storage == StorageKind::Postgresql) {
        return std::make_unique<PgProcessRelay>(config.pgUrl);
    }
    return std::make_unique<NoProcessRelay>();
}

}  // namespace zanfolino::server
