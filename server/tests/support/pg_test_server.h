#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/config.h"

namespace zanfolino::server::testing {

// A throwaway PostgreSQL server of this test process: initdb into a temporary folder, the
// server on a Unix socket there (no TCP port), run as "nobody" when the tests run as root
// (initdb refuses root). It starts on first use and stops with the process; the kernel ends it
// too should the process die first. Each database() is a fresh, empty schema.
class PgTestServer {
public:
    // Why no server can start here ("PostgreSQL is not installed …"), or nullopt.
    static std::optional<std::string> unavailable();
    // The server, started on first use. Throws when it is installed but cannot start.
    static PgTestServer& get();

    ~PgTestServer();
    PgTestServer(const PgTestServer&) = delete;
    PgTestServer& operator=(const PgTestServer&) = delete;

    // The cluster that initdb makes, made once for a whole test run (the ctest fixture
    // server.pg.template): each test process copies it rather than run initdb, which took most
    // of a short test's time. Without it a test process runs initdb itself.
    static void makeTemplate();
    static void removeTemplate();

    // A libpq connection string of a new, empty schema of its own.
    std::string database();
    // The connection string of the server's own database (for creating and dropping).
    std::string adminConnection() const;
    // Rows of a query, one text line per row, values joined by '|' (as TestService prints).
    std::string query(const std::string& conninfo, const std::string& sql) const;

private:
    PgTestServer();
    struct State;
    std::unique_ptr<State> state_;
};

// The storage the service's tests run on: SQLite unless ZANFOLINO_TEST_STORAGE=postgresql.
StorageKind testStorage();

}  // namespace zanfolino::server::testing
