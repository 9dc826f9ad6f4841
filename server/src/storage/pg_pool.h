#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "storage/pg_connection.h"
#include "storage/pg_sql_db.h"
#include "storage/sql_stores.h"

namespace zanfolino::server {

// One connection with the stores that run on it.
struct PgPooledConnection {
    explicit PgPooledConnection(const std::string& conninfo);
    PgConnection connection;
    PgSqlDb sql;
    SqlStores stores;
};

// At most `size` connections to one database, opened when first needed and kept open; a
// thread that finds them all in use waits for one. A connection that was lost is dropped when
// given back, and the next one needed is opened afresh.
class PgPool {
public:
    PgPool(std::string conninfo, int size);

    // A connection for one thread until the lease ends.
    class Lease {
    public:
        Lease(PgPool& pool, std::unique_ptr<PgPooledConnection> connection)
            : pool_(&pool), connection_(std::move(connection)) {}
        ~Lease();
        Lease(Lease&& other) noexcept = default;
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Lease& operator=(Lease&&) = delete;

        PgPooledConnection* operator->() const { return connection_.get(); }
        PgPooledConnection& operator*() const { return *connection_; }
        // Swaps a lost connection for a fresh one (throws PgError when none can be opened).
        void reconnect();

    private:
        PgPool* pool_;
        std::unique_ptr<PgPooledConnection> connection_;
    };

    Lease acquire();

    int size() const { return size_; }
    const std::string& conninfo() const { return conninfo_; }

private:
    void giveBack(std::unique_ptr<PgPooledConnection> connection);

    const std::string conninfo_;
    const int size_;
    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<std::unique_ptr<PgPooledConnection>> idle_;
    int open_ = 0;  // idle ones and the ones leased out
};

}  // namespace zanfolino::server
