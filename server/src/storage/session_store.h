#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zanfolino::server {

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

// The access tokens of signed-in players, kept as hashes. Used inside a storage transaction.
class SessionStore {
public:
    virtual ~SessionStore() = default;

    // Adds a session and drops the account's sessions that expired by its creation.
    virtual void add(std::int64_t accountId, const SessionToken& session) = 0;
    // The account of an unexpired session, or nullopt.
    virtual std::optional<std::int64_t> accountFor(const std::string& tokenHash,
                                                   std::int64_t nowMs) = 0;
    virtual void remove(const std::string& tokenHash) = 0;
    virtual void removeAllOf(std::int64_t accountId) = 0;
};

}  // namespace zanfolino::server
