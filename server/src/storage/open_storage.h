#pragma once

#include <memory>

#include "common/config.h"
#include "storage/process_relay.h"
#include "storage/storage.h"

namespace zanfolino::server {

// The storage the configuration names: the SQLite file, or the PostgreSQL database with its
// pool. The rest of the service sees only Storage.
std::unique_ptr<Storage> openStorage(const ServerConfig& config);

// How this process reaches the other processes on the same storage: over PostgreSQL's
// LISTEN/NOTIFY, or nobody (SQLite serves one process).
std::unique_ptr<ProcessRelay> openProcessRelay(const ServerConfig& config);

}  // namespace zanfolino::server
