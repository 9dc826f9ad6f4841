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

// The device a session was opened from (sent with login and registration).
struct DeviceInfo {
    std::string type;
    std::string key;
    std::string appVersion;
};

struct SessionToken {
    std::string tokenHash;
    std::int64_t createdMs = 0;
    std::int64_t expiresMs = 0;
    DeviceInfo device;
};

enum class Conflict { None, Username, Email, Facebook };

// A player as other players' lists show them.
struct PlayerSummary {
    std::int64_t id = 0;
    std::string username;
    std::int64_t avatarId = 0;
};

struct PageView {
    std::int64_t id = 0;
    std::int64_t receivedMs = 0;
    std::string visitorId;
    std::string actionName;
    std::string customVariables;  // the `_cvar` text as sent
    std::string parametersJson;   // every query parameter, as a JSON object
    std::string remoteAddress;
};

// Everything the service keeps. One interface so that a server database can replace SQLite when
// several service processes share the state; each operation is atomic on its own.
class Storage {
public:
    virtual ~Storage() = default;

    virtual std::optional<Account> accountById(std::int64_t id) = 0;
    virtual std::optional<Account> accountByUsernameKey(const std::string& key) = 0;
    virtual std::optional<Account> accountByEmailKey(const std::string& key) = 0;
    virtual std::optional<Account> accountByFacebookId(const std::string& facebookId) = 0;

    // Creates the account and its first session together. On a uniqueness conflict nothing is
    // written and the conflicting field is named.
    virtual Conflict createAccount(const NewAccount& account, const SessionToken& session,
                                   std::int64_t& newId) = 0;

    virtual void addSession(std::int64_t accountId, const SessionToken& session) = 0;
    // The account of an unexpired session, or nullopt.
    virtual std::optional<std::int64_t> accountForSession(const std::string& tokenHash,
                                                          std::int64_t nowMs) = 0;
    virtual void removeSession(const std::string& tokenHash) = 0;

    // Sets the password hash and replaces every session of the account by `session`.
    virtual void replacePassword(std::int64_t accountId, const std::string& passwordHash,
                                 const SessionToken& session) = 0;
    virtual void setAvatar(std::int64_t accountId, std::int64_t avatarId) = 0;
    virtual Conflict setEmail(std::int64_t accountId, const std::string& email,
                              const std::string& emailKey) = 0;

    virtual void addPasswordReset(std::int64_t accountId, const std::string& linkHash,
                                  std::int64_t createdMs, std::int64_t expiresMs) = 0;
    // Marks an unused, unexpired reset link used and sets the new password, ending every session
    // of the account. False when the link is unknown, used or expired; nothing changes then.
    virtual bool redeemPasswordReset(const std::string& linkHash, std::int64_t nowMs,
                                     const std::string& passwordHash) = 0;

    // A player's friends are their own list: adding someone changes nothing in that player's
    // list. Adding a friend again keeps the first entry; false (and nothing written) when no
    // account has `friendId`.
    virtual bool addFriend(std::int64_t accountId, std::int64_t friendId, std::int64_t addedMs) = 0;
    // Removes `friendId` from the list of `accountId` only; a player not in it is no error.
    virtual void removeFriend(std::int64_t accountId, std::int64_t friendId) = 0;
    // Ordered by name regardless of letter case.
    virtual std::vector<PlayerSummary> friendsOf(std::int64_t accountId) = 0;

    virtual void recordPageView(const PageView& view) = 0;
    virtual std::vector<PageView> recentPageViews(std::size_t limit) = 0;
};

}  // namespace zanfolino::server
