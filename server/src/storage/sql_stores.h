#pragma once

#include <string>

#include "storage/sql_db.h"
#include "storage/storage.h"

namespace zanfolino::server {

// One form of each store for both databases: they run their statements on the connection as it
// is, through SqlDb, which fills in where SQLite and PostgreSQL differ; the transaction around
// them is their storage's.

class SqlSessionStore final : public SessionStore {
public:
    explicit SqlSessionStore(SqlDb& db) : db_(db) {}

    void add(std::int64_t accountId, const SessionToken& session) override;
    std::optional<std::int64_t> accountFor(const std::string& tokenHash,
                                           std::int64_t nowMs) override;
    void remove(const std::string& tokenHash) override;
    void removeAllOf(std::int64_t accountId) override;

private:
    SqlDb& db_;
};

class SqlFriendStore final : public FriendStore {
public:
    explicit SqlFriendStore(SqlDb& db) : db_(db) {}

    void add(std::int64_t accountId, std::int64_t friendId, std::int64_t addedMs) override;
    void remove(std::int64_t accountId, std::int64_t friendId) override;
    std::vector<PlayerSummary> of(std::int64_t accountId) override;

private:
    SqlDb& db_;
};

class SqlPlayerStore final : public PlayerStore {
public:
    explicit SqlPlayerStore(SqlDb& db);

    std::vector<PlayerSummary> searchByName(const std::string& nameKey, std::int64_t excludedId,
                                            std::size_t limit) override;

private:
    SqlDb& db_;
    const std::string search_;
};

class SqlPageViewStore final : public PageViewStore {
public:
    explicit SqlPageViewStore(SqlDb& db) : db_(db) {}

    void record(const PageView& view) override;
    std::vector<PageView> recent(std::size_t limit) override;
    void prune(std::int64_t beforeMs, std::int64_t keepRows) override;

private:
    SqlDb& db_;
};

class SqlReplayStore final : public ReplayStore {
public:
    explicit SqlReplayStore(SqlDb& db) : db_(db) {}

    bool remember(const SignedRequestKey& key, std::int64_t expiresMs) override;
    bool known(const SignedRequestKey& key) override;
    void forgetExpired(std::int64_t nowMs) override;
    std::int64_t size() override;

private:
    SqlDb& db_;
};

class SqlPushDeviceStore final : public PushDeviceStore {
public:
    explicit SqlPushDeviceStore(SqlDb& db) : db_(db) {}

    void add(const std::string& tokenHash, const std::string& address, std::int64_t nowMs) override;
    std::int64_t unboundRegisteredFrom(const std::string& address, std::int64_t sinceMs) override;
    bool exists(const std::string& tokenHash) override;
    bool touch(const std::string& tokenHash, std::int64_t nowMs) override;
    void bind(const std::string& tokenHash, const std::string& sessionHash) override;
    std::optional<std::int64_t> accountOf(const std::string& tokenHash,
                                          std::int64_t nowMs) override;
    std::vector<std::string> boundTo(std::int64_t accountId, std::int64_t nowMs) override;
    void pruneUnbound(std::int64_t beforeMs) override;

private:
    SqlDb& db_;
};

}  // namespace zanfolino::server
