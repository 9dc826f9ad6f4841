#pragma once

#include <atomic>
#include <string>

#include "storage/pg_pool.h"
#include "storage/storage.h"

namespace zanfolino::server {

// Storage in a PostgreSQL database that several service processes share. Opening brings the
// schema up to date (one process at a time). Each transaction takes a connection of the pool
// for its whole run. Writing transactions are SERIALIZABLE: whatever two of them read and write,
// in this process or another, the outcome is that of one after the other, so a duel move can
// neither be lost nor count twice; the one that lost a race is rolled back by PostgreSQL and its
// work runs again from the start, as SQLite's busy retry does. Reading transactions see one
// snapshot (REPEATABLE READ, READ ONLY) and never conflict.
class PgStorage final : public Storage {
public:
    // `conninfo`: a libpq connection string; `connections`: the size of the pool.
    PgStorage(const std::string& conninfo, int connections);
    ~PgStorage() override;

    // The schema version this build writes.
    static int latestVersion();
    int schemaVersion();
    const std::string& conninfo() const { return pool_.conninfo(); }

    // How often a transaction runs before a lasting conflict becomes its error. Conflicts are
    // more frequent than SQLite's lasting locks (each one is a race lost, not a wait), so it
    // tries more often, with a short random pause between the runs.
    static constexpr int kMaxAttempts = 50;

protected:
    void run(Access access, const std::function<void(Tx&)>& work) override;

private:
    PgPool pool_;
    // How often work ran, and how often again after a lost race; told on stderr at the end.
    std::atomic<std::int64_t> runs_{0};
    std::atomic<std::int64_t> reruns_{0};
    std::atomic<std::int64_t> givenUp_{0};
};

}  // namespace zanfolino::server
