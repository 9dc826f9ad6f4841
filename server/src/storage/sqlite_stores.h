#pragma once

#include "storage/sqlite_db.h"
#include "storage/storage.h"

namespace zanfolino::server {

// The SQLite form of each store. They run their statements on the connection as it is; the
// transaction around them is SqliteStorage's.

class SqliteBotStore final : public BotStore {
public:
    explicit SqliteBotStore(SqliteDb& db) : db_(db) {}

    void lockRoster() override;
    std::vector<BotRow> roster() override;
    void add(const BotRow& bot) override;
    std::vector<OwedMove> unplanned(std::size_t limit) override;
    void plan(std::int64_t duelId, std::int64_t botId, std::int64_t dueMs) override;
    std::vector<ClaimedMove> claimDue(std::int64_t nowMs, std::int64_t untilMs, std::int64_t claim,
                                      std::size_t limit) override;
    void finish(std::int64_t duelId, std::int64_t claim) override;
    void retry(std::int64_t duelId, std::int64_t claim, std::int64_t dueMs) override;
    void releaseClaims() override;
    std::int64_t openDuels(std::int64_t playerId) override;

private:
    SqliteDb& db_;
};

}  // namespace zanfolino::server
