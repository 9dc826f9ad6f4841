#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zanfolino::server {

// The devices that opened a push channel, kept by the hash of their device token, each bound to
// at most one session: the login or registration that sent the token as `device_key`. Ending the
// session (logout, password change, expiry) unbinds the device. Used inside a transaction.
class PushDeviceStore {
public:
    virtual ~PushDeviceStore() = default;

    // A new device, registered from the network address `address`.
    virtual void add(const std::string& tokenHash, const std::string& address,
                     std::int64_t nowMs) = 0;
    // The devices registered from `address` at or after `sinceMs` that no login has bound.
    virtual std::int64_t unboundRegisteredFrom(const std::string& address,
                                               std::int64_t sinceMs) = 0;
    virtual bool exists(const std::string& tokenHash) = 0;
    // Notes that the device came back; false when there is no such device.
    virtual bool touch(const std::string& tokenHash, std::int64_t nowMs) = 0;
    // Binds a known device to a session, moving it away from any earlier one.
    virtual void bind(const std::string& tokenHash, const std::string& sessionHash) = 0;
    // The account whose unexpired session the device is bound to.
    virtual std::optional<std::int64_t> accountOf(const std::string& tokenHash,
                                                  std::int64_t nowMs) = 0;
    // The devices bound to unexpired sessions of the account.
    virtual std::vector<std::string> boundTo(std::int64_t accountId, std::int64_t nowMs) = 0;
    // Forgets the devices that are bound to no session and were last seen before `beforeMs`.
    virtual void pruneUnbound(std::int64_t beforeMs) = 0;
};

}  // namespace zanfolino::server
