#pragma once

#include <atomic>
#include <string>

#include "storage/pg_pool.h"
#include "storage/storage.h"

namespace zanfolino::server {

// Storage in a PostgreSQL database that several service processes share. Opening brings the
// schema up to date (one process at a time). Each transaction takes a connection of the pool
// for its whole run.
//
// Writing transactions run REPEATABLE READ: each sees the database as it was when it began, and
// one that writes a row that another transaction changed since is rolled back by PostgreSQL
// (first updater wins) and its work runs again from the start, as SQLite's busy retry does. So
// two processes racing on the same duel, which both write the duel's row, can neither lose nor
// double a move, and counters (the highscore tallies) lose no addition. A rule that decides from
// rows it does not write (no second challenge between two players, one search per player) is
// kept by making the deciders write a common row: the duel store writes both players' tally
// rows with every duel it begins or pairs. Unique keys (names, running learn games, signed
// requests) refuse what a concurrent transaction inserted. SERIALIZABLE would keep such rules
// without that, but PostgreSQL watches reads by index page, and on the duel tables nearly every
// transaction read a page that another one wrote: a third to a half of them ran again.
// Reading transactions see one snapshot (REPEATABLE READ, READ ONLY) and never conflict.
class PgStorage final : public Storage {
public:
    // `conninfo`: a libpq connection string; `connections`: the size of the pool;
    // `maxAttempts`: how often a transaction runs before a lasting conflict becomes its error.
    PgStorage(const std::string& conninfo, int connections, int maxAttempts = kMaxAttempts);
    ~PgStorage() override;

    // The schema version this build writes.
    static int latestVersion();
    int schemaVersion();
    const std::string& conninfo() const { return pool_.conninfo(); }

    // Runs of a transaction before a lasting conflict becomes its error, with a random pause
    // between them that grows to at most 50 ms. A conflict is a race lost, not a wait (as
    // SQLite's busy timeout is), and many players seeking a random opponent at once all race
    // for the oldest search: a few seconds of trying, as SQLite's busy timeout allows.
    static constexpr int kMaxAttempts = 100;

protected:
    void run(Access access, const std::function<void(Tx&)>& work) override;

private:
    PgPool pool_;
    const int maxAttempts_;
    // How often work ran, and how often again after a lost race; told on stderr at the end.
    std::atomic<std::int64_t> runs_{0};
    std::atomic<std::int64_t> reruns_{0};
    std::atomic<std::int64_t> givenUp_{0};
};

}  // namespace zanfolino::server
