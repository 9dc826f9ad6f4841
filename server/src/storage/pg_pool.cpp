#include "storage/pg_pool.h"

#include <libpq-fe.h>

namespace zanfolino::server {

PgPooledConnection::PgPooledConnection(const std::string& conninfo)
    : connection(conninfo), sql(connection), stores(sql) {}

PgPool::PgPool(std::string conninfo, int size) : conninfo_(std::move(conninfo)), size_(size) {
    if (size_ < 1) {
        throw std::invalid_argument("a connection pool needs at least one connection");
    }
}

PgPool::Lease PgPool::acquire() {
    {
        std::unique_lock lock(mutex_);
        available_.wait(lock, [&] { return !idle_.empty() || open_ < size_; });
        if (!idle_.empty()) {
            auto connection = std::move(idle_.back());
            idle_.pop_back();
            return Lease(*this, std::move(connection));
        }
        ++open_;  // reserved: opened below, outside the lock, since connecting takes a while
    }
    try {
        return Lease(*this, std::make_unique<PgPooledConnection>(conninfo_));
    } catch (...) {
        const std::lock_guard lock(mutex_);
        --open_;
        available_.notify_one();
        throw;
    }
}

void PgPool::giveBack(std::unique_ptr<PgPooledConnection> connection) {
    // Only a connection at rest goes back: lost ones, or ones left inside a transaction by a
    // failure, are closed.
    if (connection) {
        connection->connection.rollback();
    }
    const bool reusable = connection && connection->connection.healthy() &&
                          PQtransactionStatus(connection->connection.handle()) == PQTRANS_IDLE;
    if (!reusable) {
        connection.reset();
    }
    const std::lock_guard lock(mutex_);
    if (reusable) {
        idle_.push_back(std::move(connection));
    } else {
        --open_;
    }
    available_.notify_one();
}

PgPool::Lease::~Lease() {
    if (pool_ != nullptr && connection_) {
        pool_->giveBack(std::move(connection_));
    }
}

void PgPool::Lease::reconnect() {
    auto fresh = std::make_unique<PgPooledConnection>(pool_->conninfo_);
    connection_ = std::move(fresh);
}

}  // namespace zanfolino::server
