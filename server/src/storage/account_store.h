#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zanfolino::server {

struct Account {
    std::int64_t id = 0;
    std::string username;
    std::string email;
    std::int64_t avatarId = 0;
    std::string passwordHash;  // empty for accounts that only sign in through Facebook
    std::string facebookId;    // empty for accounts without Facebook sign-in
    std::int64_t createdMs = 0;
    bool computer = false;       // a computer player of the service
    std::int64_t blockedMs = 0;  // since when the operator blocked it; 0: not blocked
    std::int64_t deletedMs = 0;  // when the operator deleted it; 0: not deleted
};

struct NewAccount {
    std::string username;
    std::string usernameKey;  // case-folded, unique
    std::string email;
    std::string emailKey;  // case-folded, unique; empty for Facebook accounts without address
    std::int64_t avatarId = 0;
    std::string passwordHash;
    std::string facebookId;
    std::int64_t createdMs = 0;
};

// The name that the lists, duels and pushes show for a deleted account.
inline constexpr const char* kDeletedName = "Gelöschter Spieler";

enum class Conflict { None, Username, Email, Facebook };

// The players' accounts and their password-reset links. Used inside a storage transaction.
class AccountStore {
public:
    virtual ~AccountStore() = default;

    virtual std::optional<Account> byId(std::int64_t id) = 0;
    virtual std::optional<Account> byUsernameKey(const std::string& key) = 0;
    virtual std::optional<Account> byEmailKey(const std::string& key) = 0;
    virtual std::optional<Account> byFacebookId(const std::string& facebookId) = 0;
    // The accounts whose name key (foldCase of the name) contains `nameKey` as plain text (every
    // account for an empty one), by id, at most `limit`: the operator's list.
    virtual std::vector<Account> byNamePart(const std::string& nameKey, std::size_t limit) = 0;

    // On a uniqueness conflict nothing is written and the conflicting field is named.
    virtual Conflict create(const NewAccount& account, std::int64_t& newId) = 0;
    virtual void setPasswordHash(std::int64_t accountId, const std::string& passwordHash) = 0;
    // Blocks the account since `sinceMs`, or unblocks it for 0; false when there is no account
    // of that id.
    virtual bool setBlocked(std::int64_t accountId, std::int64_t sinceMs) = 0;
    // The right to be forgotten, inside the caller's transaction: every row of the player goes
    // (sessions with their devices and replay records, reset links, friends both ways, his open
    // search and challenges, learn games and statistics, fair-play records and flags, challenges
    // sent, his score), and the account row stays emptied as kDeletedName, marked deleted at
    // `nowMs`, for the opponents' duels that name him. False, with nothing written, for an unknown
    // or already deleted account.
    virtual bool erase(std::int64_t accountId, std::int64_t nowMs) = 0;
    virtual void setAvatar(std::int64_t accountId, std::int64_t avatarId) = 0;
    virtual Conflict setEmail(std::int64_t accountId, const std::string& email,
                              const std::string& emailKey) = 0;

    virtual void addPasswordReset(std::int64_t accountId, const std::string& linkHash,
                                  std::int64_t createdMs, std::int64_t expiresMs) = 0;
    // Whether a reset link is unused and unexpired, without using it: checked before the new
    // password is hashed, so that a made-up link costs no hashing.
    virtual bool passwordResetUsable(const std::string& linkHash, std::int64_t nowMs) = 0;
    // Marks an unused, unexpired reset link used and names its account; nullopt, with nothing
    // written, when the link is unknown, used or expired.
    virtual std::optional<std::int64_t> usePasswordReset(const std::string& linkHash,
                                                         std::int64_t nowMs) = 0;
};

}  // namespace zanfolino::server
