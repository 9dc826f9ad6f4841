#pragma once

namespace zanfolino::server {

class PgConnection;

// The schema version this build writes; the same number as SQLite's for the same tables.
int pgLatestSchemaVersion();

// Brings the database's schema (the first schema of the connection's search_path) up to date,
// each migration in its own transaction. Throws when the database was written by a newer
// service, whose schema this one does not know.
void pgMigrate(PgConnection& db);

// The schema version the database has (0 when it has no tables of the service yet).
int pgSchemaVersionOf(PgConnection& db);

}  // namespace zanfolino::server
