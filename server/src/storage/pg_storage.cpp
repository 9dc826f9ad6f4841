#include "storage/pg_storage.h"

#include <chrono>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <thread>

#include "common/service_counters.h"
#include "storage/pg_migrations.h"

namespace zanfolino::server {

namespace {

// The storage a thread is inside a transaction of, to refuse nesting (the pool would hand out
// a second connection, and the two transactions would not see each other).
thread_local const PgStorage* tl_inside = nullptr;

void pauseBeforeAttempt(int attempt) {
    thread_local std::minstd_rand random{std::random_device{}()};
    const int ceilingMs = std::min(1 << std::min(attempt, 6), 50);
    std::uniform_int_distribution<int> pause(0, ceilingMs * 1000);
    std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
}

}  // namespace

PgStorage::PgStorage(const std::string& conninfo, int connections, int maxAttempts)
    : pool_(conninfo, connections), maxAttempts_(maxAttempts) {
    auto lease = pool_.acquire();
    pgMigrate(lease->connection);
}

PgStorage::~PgStorage() {
    if (reruns_ > 0) {
        std::fprintf(stderr,
                     "postgresql: %lld transactions, %lld runs again after a lost race, %lld "
                     "given up\n",
                     static_cast<long long>(runs_.load()), static_cast<long long>(reruns_.load()),
                     static_cast<long long>(givenUp_.load()));
    }
}

int PgStorage::latestVersion() {
    return pgLatestSchemaVersion();
}

int PgStorage::schemaVersion() {
    auto lease = pool_.acquire();
    return pgSchemaVersionOf(lease->connection);
}

void PgStorage::run(Access access, const std::function<void(Tx&)>& work) {
    if (tl_inside == this) {
        throw std::logic_error("a storage transaction inside another one");
    }
    auto lease = pool_.acquire();
    tl_inside = this;
    struct ClearInside {
        ~ClearInside() { tl_inside = nullptr; }
    } clearInside;

    const char* begin = access == Access::Write
                            ? "BEGIN ISOLATION LEVEL REPEATABLE READ"
                            : "BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY";
    bool reconnected = false;
    for (int attempt = 1;; ++attempt) {
        try {
            lease->connection.execute(begin);
        } catch (const PgError&) {
            // A connection that died while idle (the server restarted, a proxy closed it) fails
            // at its first statement: nothing was done yet, so a fresh one may start over.
            if (lease->connection.healthy() || reconnected) {
                throw;
            }
            lease.reconnect();
            reconnected = true;
            --attempt;
            continue;
        }
        try {
            ++(attempt == 1 ? runs_ : reruns_);
            work(lease->stores);
            lease->connection.commit();
            return;
        } catch (const PgConflict&) {
            lease->connection.rollback();
            if (attempt >= maxAttempts_) {
                ++givenUp_;
                throw;
            }
            countUp(serviceCounters().transactionRetries);
        } catch (...) {
            lease->connection.rollback();
            throw;
        }
        pauseBeforeAttempt(attempt);
    }
}

}  // namespace zanfolino::server
