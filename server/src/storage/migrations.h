#pragma once

namespace zanfolino::server {

class SqliteDb;

// The schema version this build writes: SQLite's user_version after the last migration.
int latestSchemaVersion();

// Brings the database's schema up to date, each migration in its own transaction. Throws when
// the file was written by a newer service, whose schema this one does not know.
void migrate(SqliteDb& db);

// The schema version the database has.
int schemaVersionOf(SqliteDb& db);

}  // namespace zanfolino::server
