#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "storage/sqlite_db.h"
#include "storage/storage.h"

namespace zanfolino::server {

// Storage in one SQLite file (WAL). Opening brings the schema up to date with the versioned
// migrations, each in its own transaction. One connection serialised by a mutex: every operation
// is short, and the slow part of account work (password hashing) happens outside it.
class SqliteStorage final : public Storage {
public:
    explicit SqliteStorage(const std::string& path);

    // The schema version this build writes.
    static int latestVersion();
    int schemaVersion();

    std::optional<Account> accountById(std::int64_t id) override;
    std::optional<Account> accountByUsernameKey(const std::string& key) override;
    std::optional<Account> accountByEmailKey(const std::string& key) override;
    std::optional<Account> accountByFacebookId(const std::string& facebookId) override;
    Conflict createAccount(const NewAccount& account, const SessionToken& session,
                           std::int64_t& newId) override;
    void addSession(std::int64_t accountId, const SessionToken& session) override;
    std::optional<std::int64_t> accountForSession(const std::string& tokenHash,
                                                  std::int64_t nowMs) override;
    void removeSession(const std::string& tokenHash) override;
    void replacePassword(std::int64_t accountId, const std::string& passwordHash,
                         const SessionToken& session) override;
    void setAvatar(std::int64_t accountId, std::int64_t avatarId) override;
    Conflict setEmail(std::int64_t accountId, const std::string& email,
                      const std::string& emailKey) override;
    void addPasswordReset(std::int64_t accountId, const std::string& linkHash,
                          std::int64_t createdMs, std::int64_t expiresMs) override;
    bool redeemPasswordReset(const std::string& linkHash, std::int64_t nowMs,
                             const std::string& passwordHash) override;
    bool addFriend(std::int64_t accountId, std::int64_t friendId, std::int64_t addedMs) override;
    void removeFriend(std::int64_t accountId, std::int64_t friendId) override;
    std::vector<PlayerSummary> friendsOf(std::int64_t accountId) override;
    void recordPageView(const PageView& view) override;
    std::vector<PageView> recentPageViews(std::size_t limit) override;

private:
    void migrate();
    std::optional<Account> accountWhere(const char* sql, std::string_view text, std::int64_t id);
    void insertSession(std::int64_t accountId, const SessionToken& session);
    Conflict conflictOf(const NewAccount& account);

    std::mutex mutex_;
    SqliteDb db_;
};

}  // namespace zanfolino::server
