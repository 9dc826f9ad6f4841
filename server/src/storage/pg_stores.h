#pragma once

#include "storage/pg_connection.h"
#include "storage/pg_sql_db.h"
#include "storage/sql_stores.h"
#include "storage/storage.h"

namespace zanfolino::server {

// The PostgreSQL form of each store. They run their statements on one pooled connection as it
// is; the transaction around them is PgStorage's.

class PgBotStore final : public BotStore {
public:
    explicit PgBotStore(PgConnection& db) : db_(db) {}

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
    PgConnection& db_;
};

// Every store of one connection, as a transaction on it sees them.
class PgStores final : public Tx {
public:
    explicit PgStores(PgConnection& db)
        : sql_(db),
          accounts_(sql_),
          sessions_(sql_),
          friends_(sql_),
          pageViews_(sql_),
          duels_(sql_),
          players_(sql_),
          learn_(sql_),
          replays_(sql_),
          pushDevices_(sql_),
          fairPlay_(sql_),
          bots_(db) {}
    AccountStore& accounts() override { return accounts_; }
    SessionStore& sessions() override { return sessions_; }
    FriendStore& friends() override { return friends_; }
    PageViewStore& pageViews() override { return pageViews_; }
    DuelStore& duels() override { return duels_; }
    PlayerStore& players() override { return players_; }
    LearnStore& learn() override { return learn_; }
    ReplayStore& replays() override { return replays_; }
    PushDeviceStore& pushDevices() override { return pushDevices_; }
    FairPlayStore& fairPlay() override { return fairPlay_; }
    BotStore& bots() override { return bots_; }

private:
    PgSqlDb sql_;
    SqlAccountStore accounts_;
    SqlSessionStore sessions_;
    SqlFriendStore friends_;
    SqlPageViewStore pageViews_;
    SqlDuelStore duels_;
    SqlPlayerStore players_;
    SqlLearnStore learn_;
    SqlReplayStore replays_;
    SqlPushDeviceStore pushDevices_;
    SqlFairPlayStore fairPlay_;
    PgBotStore bots_;
};

}  // namespace zanfolino::server
