/*
 * Declares the SQL-backed stores and SqlStores, which builds one of each on the same connection
 * and hands them out through the Tx interface. The stores share one SqlDb, so what one of them
 * writes is seen by the others within the same transaction. They hold a reference to that SqlDb
 * without owning it, so it has to outlive them. Apart from a few texts fixed at construction they
 * keep no state, and no row is remembered between calls.
 */
#pragma once

#include <string>

#include "storage/sql_db.h"
#include "storage/storage.h"

namespace zanfolino::server {

// One form of each store for both databases: they run their statements on the connection as it
// is, through SqlDb, which fills in where SQLite and PostgreSQL differ; the transaction around
// them is their storage's.

class SqlAccountStore final : public AccountStore {
public:
    explicit SqlAccountStore(SqlDb& db) : db_(db) {}

    std::optional<Account> byId(std::int64_t id) override;
    // Expects the key form of the name, which NewAccount carries beside the name itself; the name
    // as displayed can miss the account.
    std::optional<Account> byUsernameKey(const std::string& key) override;
    std::optional<Account> byEmailKey(const std::string& key) override;
    std::optional<Account> byFacebookId(const std::string& facebookId) override;
    std::vector<Account> byNamePart(const std::string& nameKey, std::size_t limit) override;
    // A taken key is an ordinary outcome, told by the returned Conflict rather than by an
    // exception. newId means something only when the result is Conflict::None.
    Conflict create(const NewAccount& account, std::int64_t& newId) override;
    void setPasswordHash(std::int64_t accountId, const std::string& passwordHash) override;
    bool setBlocked(std::int64_t accountId, std::int64_t sinceMs) override;
    bool erase(std::int64_t accountId, std::int64_t nowMs) override;
    void setAvatar(std::int64_t accountId, std::int64_t avatarId) override;
    Conflict setEmail(std::int64_t accountId, const std::string& email,
                      const std::string& emailKey) override;
    void addPasswordReset(std::int64_t accountId, const std::string& linkHash,
                          std::int64_t createdMs, std::int64_t expiresMs) override;
    // Only asks. Another transaction can use up the link between this call and usePasswordReset,
    // so the result of that second call is the one to act on.
    bool passwordResetUsable(const std::string& linkHash, std::int64_t nowMs) override;
    std::optional<std::int64_t> usePasswordReset(const std::string& linkHash,
                                                 std::int64_t nowMs) override;

private:
    // `where` is SQL text, so it has to be fixed text with placeholders; whatever a caller
    // supplied belongs in `values`, where the first value added is $1.
    std::optional<Account> accountWhere(const char* where, const SqlValues& values);
    Conflict conflictOf(const NewAccount& account);

    SqlDb& db_;
};

class SqlSessionStore final : public SessionStore {
public:
    explicit SqlSessionStore(SqlDb& db) : db_(db) {}

    // Deletes the account's expired sessions before inserting, and throws std::runtime_error when
    // the new row is refused. The deletion has run by then, so it is up to the surrounding
    // transaction whether it is undone.
    void add(std::int64_t accountId, const SessionToken& session) override;
    std::optional<std::int64_t> accountFor(const std::string& tokenHash,
                                           std::int64_t nowMs) override;
    void remove(const std::string& tokenHash) override;
    // Ends every session of the account, the one in current use included; a caller that wants the
    // user to stay signed in has to add a session afterwards.
    void removeAllOf(std::int64_t accountId) override;

private:
    SqlDb& db_;
};

class SqlFriendStore final : public FriendStore {
public:
    explicit SqlFriendStore(SqlDb& db) : db_(db) {}

    // Both ids have the same type, so a swapped call compiles: the account comes first and the
    // friend second, here and in remove.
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
    // Const, so it is settled in the constructor and stays the same for the life of the store.
    const std::string search_;
};

class SqlPageViewStore final : public PageViewStore {
public:
    explicit SqlPageViewStore(SqlDb& db) : db_(db) {}

    void record(const PageView& view) override;
    std::vector<PageView> recent(std::size_t limit) override;
    // A time and a row count stand side by side with the same type; swapped, they would compile
    // and a timestamp would be taken for a number of rows.
    void prune(std::int64_t beforeMs, std::int64_t keepRows) override;

private:
    SqlDb& db_;
};

// Remembers signed requests by path, token hash, hash and timestamp taken together. Two requests
// that differ in just one of them, say timestamp 1000 and 1001, are two keys.
class SqlReplayStore final : public ReplayStore {
public:
    explicit SqlReplayStore(SqlDb& db) : db_(db) {}

    // True when the key was new and is now stored, false when a row for it existed, whose expiry
    // then stays as it was. The insert itself decides, so no call of known is needed before it.
    bool remember(const SignedRequestKey& key, std::int64_t expiresMs) override;
    // Does not look at the expiry: a key past its time is still known until forgetExpired deletes
    // it.
    bool known(const SignedRequestKey& key) override;
    // At 5000, a key expiring at 5000 is deleted and one expiring at 5001 stays. A deleted key can
    // be remembered again as if new, so the expiry given to remember has to cover the whole time
    // in which the request would be accepted.
    void forgetExpired(std::int64_t nowMs) override;
    // Counts the stored rows, including expired ones that forgetExpired has not deleted yet.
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
    // Two hashes of the same type, the device token's first and the session's second; the compiler
    // does not notice when they are swapped.
    void bind(const std::string& tokenHash, const std::string& sessionHash) override;
    std::optional<std::int64_t> accountOf(const std::string& tokenHash,
                                          std::int64_t nowMs) override;
    std::vector<std::string> boundTo(std::int64_t accountId, std::int64_t nowMs) override;
    void pruneUnbound(std::int64_t beforeMs) override;

private:
    SqlDb& db_;
};

class SqlDuelStore final : public DuelStore {
public:
    explicit SqlDuelStore(SqlDb& db);

    std::int64_t insert(const rules::DuelState& duel) override;
    std::optional<DuelRecord> byId(std::int64_t id) override;
    // Takes the duel as it was read and as it is to become, so the caller has to keep an unchanged
    // copy of the loaded state while it works on the other.
    void update(std::int64_t id, const rules::DuelState& loaded,
                const rules::DuelState& now) override;
    void remove(std::int64_t id) override;
    void dismiss(std::int64_t id, std::size_t side) override;
    std::vector<DuelRecord> openOf(rules::PlayerId player) override;
    std::vector<DuelRecord> waitingSearches(rules::PlayerId except, rules::Millis createdAfterMs,
                                            std::size_t limit) override;
    // The cut-off for the last move comes before the one for creation; both are rules::Millis, so
    // their order is easy to mix up.
    std::vector<std::int64_t> lapsed(rules::Millis movedBeforeMs, rules::Millis createdBeforeMs,
                                     std::size_t limit) override;
    std::vector<DuelListRow> listOf(rules::PlayerId player, std::size_t finishedLimit,
                                    std::size_t challengesLimit) override;
    SentChallenges challengesSentSince(rules::PlayerId player, rules::Millis sinceMs) override;
    void noteChallengeSent(rules::PlayerId player, rules::Millis nowMs,
                           rules::Millis forgetBeforeMs) override;
    std::vector<rules::QuestionId> recentQuestions(rules::PlayerId player,
                                                   std::size_t duels) override;
    // Takes a change, not a new total, so passing the same change twice counts it twice.
    void addToTally(rules::PlayerId player, const rules::ScoreTally& change) override;
    rules::ScoreTally tallyOf(rules::PlayerId player) override;
    std::int64_t scoreOf(rules::PlayerId player) override;
    std::int64_t rankedPlayers() override;
    std::int64_t playersAbove(std::int64_t score) override;
    std::vector<ScoreRow> top(std::size_t limit) override;

private:
    void loadRounds(DuelRecord& record);
    // The duels of rows that hold the duel columns, with their rounds.
    std::vector<DuelRecord> records(SqlRows rows);

    SqlDb& db_;
    // These texts are const and settled in the constructor, so the calls that use them need not
    // put their SQL together each time.
    const std::string byId_;
    const std::string openOf_;
    const std::string waitingSearches_;
};

class SqlLearnStore final : public LearnStore {
public:
    explicit SqlLearnStore(SqlDb& db) : db_(db) {}

    std::optional<StoredLearnGame> running(std::int64_t accountId) override;
    std::optional<StoredLearnGame> byId(std::int64_t gameId) override;
    std::optional<StoredLearnGame> byRound(std::int64_t roundId) override;
    // Takes the game by non-const reference, so the caller's object can be different after the
    // call.
    void save(StoredLearnGame& game) override;
    rules::LearnStats stats(std::int64_t accountId) override;
    void addToStats(std::int64_t accountId, const rules::LearnStats& more) override;

private:
    // The game of the one row that `where` (with $1 = value) selects, with its rounds.
    std::optional<StoredLearnGame> gameWhere(const char* where, std::int64_t value);

    SqlDb& db_;
};

class SqlFairPlayStore final : public FairPlayStore {
public:
    explicit SqlFairPlayStore(SqlDb& db) : db_(db) {}

    std::vector<rules::CategoryId> offerOf(rules::PlayerId player) override;
    void setOffer(rules::PlayerId player, const std::vector<rules::CategoryId>& offer,
                  rules::Millis now) override;
    void clearOffer(rules::PlayerId player) override;
    int countedResults(rules::PlayerId a, rules::PlayerId b, rules::Millis fromMs,
                       rules::Millis toMs) override;
    rules::QuestionRecord questionRecord(rules::QuestionId question) override;
    rules::QuestionRecord addToQuestionRecord(rules::QuestionId question, bool right) override;
    rules::ShareCheck shareCheckOf(rules::PlayerId player) override;
    void saveShareCheck(rules::PlayerId player, const rules::ShareCheck& check) override;
    void addFlag(const PlayFlag& flag) override;
    std::vector<PlayFlag> openFlags() override;
    int clearFlags(rules::PlayerId player, rules::Millis now) override;

private:
    SqlDb& db_;
};

class SqlBotStore final : public BotStore {
public:
    explicit SqlBotStore(SqlDb& db);

    // Belongs before roster when bots are to be added, in the same transaction: where several
    // processes share a database, two of them could otherwise read the same roster and fill the
    // same slot.
    void lockRoster() override;
    std::vector<BotRow> roster() override;
    void add(const BotRow& bot) override;
    std::vector<OwedMove> unplanned(std::size_t limit) override;
    void plan(std::int64_t duelId, std::int64_t botId, std::int64_t dueMs) override;
    bool anyDue(std::int64_t nowMs) override;
    // `claim` is the number that finish and retry have to present later for the same duel.
    // `untilMs` limits the hold: after it the move can be claimed again, so it has to leave enough
    // time to make the move.
    std::vector<ClaimedMove> claimDue(std::int64_t nowMs, std::int64_t untilMs, std::int64_t claim,
                                      std::size_t limit) override;
    void finish(std::int64_t duelId, std::int64_t claim) override;
    void retry(std::int64_t duelId, std::int64_t claim, std::int64_t dueMs) override;
    // Takes no claim number and so reaches the holds of all claimants; it fits a moment when no
    // claimed move is being worked on.
    void releaseClaims() override;
    std::int64_t openDuels(std::int64_t playerId) override;

private:
    SqlDb& db_;
    const std::string claimDue_;
};

// Every store of one connection, as a transaction on it sees them.
class SqlStores final : public Tx {
public:
    // A further store needs a member, an initialiser in the order of the members and an accessor.
    // The accessors are overrides, so Tx has to declare it as well.
    explicit SqlStores(SqlDb& db)
        : accounts_(db),
          sessions_(db),
          friends_(db),
          pageViews_(db),
          duels_(db),
          players_(db),
          learn_(db),
          replays_(db),
          pushDevices_(db),
          fairPlay_(db),
          bots_(db) {}
    // The accessors return references into this object, so a store must not be used after its
    // SqlStores is gone.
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
    // Held by value, so the stores live exactly as long as this object. None refers to another;
    // their order only has to match the initialisers.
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
    SqlBotStore bots_;
};

}  // namespace zanfolino::server
