#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>

#include "api/caller.h"
#include "api/form.h"
#include "common/clock.h"
#include "common/rate_limiter.h"
#include "storage/storage.h"

namespace zanfolino::server {

class FacebookVerifier;
class Outbox;
class PasswordHasher;
class PushHub;

// How many attempts the account endpoints allow before they ask the caller to wait (0: no
// limit). Login failures count per 15 minutes, reset mails per hour.
struct AccountLimits {
    static constexpr std::int64_t kLoginWindowMs = 15LL * 60 * 1000;
    static constexpr std::int64_t kResetWindowMs = 60LL * 60 * 1000;

    int loginFailuresPerAccount = 10;   // wrong passwords for one user name
    int loginFailuresPerAddress = 100;  // wrong passwords and unknown reset links from one address
    int resetMailsPerAccount = 3;       // reset mails to one account
    int resetMailsPerAddress = 20;      // reset requests from one address, answered or not
};

struct AccountPolicy {
    std::int64_t sessionLifetimeMs = 90LL * 24 * 60 * 60 * 1000;
    std::int64_t resetLinkLifetimeMs = 60LL * 60 * 1000;
    std::string baseUrl = "https://localhost:8443/";  // for the reset link in mails
    AccountLimits limits;
};

// The account endpoints' behaviour: takes the already verified form fields of a request and
// returns the JSON answer, or throws ApiError. Blocking (storage, password hashing).
class AccountService {
public:
    AccountService(Storage& storage, const PasswordHasher& hasher, const FacebookVerifier& facebook,
                   Outbox& outbox, std::set<std::string> avatars, const Clock& clock,
                   AccountPolicy policy, PushHub* push = nullptr);

    nlohmann::json checkUsername(const FormFields& fields);
    nlohmann::json checkEmail(const FormFields& fields);
    nlohmann::json registerAccount(const FormFields& fields, const Caller& caller = {});
    nlohmann::json login(const FormFields& fields, const Caller& caller = {});
    nlohmann::json logout(const std::string& accessToken);

    // The account an access token belongs to; throws the code-1 error when it is unknown or
    // expired.
    std::int64_t authenticate(const std::string& accessToken);

    nlohmann::json changePassword(std::int64_t accountId, const FormFields& fields);
    nlohmann::json setAvatar(std::int64_t accountId, const FormFields& fields);
    nlohmann::json setEmail(std::int64_t accountId, const FormFields& fields);
    nlohmann::json forgetPassword(const FormFields& fields, const Caller& caller = {});

    // Sets a new password through a reset link from a mail; throws ApiError when the link is
    // unknown, used or expired, or the password is not acceptable.
    void resetPassword(const std::string& linkToken, const std::string& newPassword,
                       const Caller& caller = {});

    // New limits on login failures and reset mails, from a reload of the configuration.
    void setLimits(const AccountLimits& limits);

private:
    std::string facebookUser(const std::string& token) const;
    std::int64_t avatarFor(std::int64_t id, bool zeroMeansDefault) const;
    SessionToken newSession(const FormFields& deviceFields, std::string& token) const;
    nlohmann::json loginAnswer(const Account& account, const std::string& token) const;
    // Throws the code-13 error while the name or the address has failed too often.
    void checkLoginFailures(const std::string& usernameKey, const std::string& address) const;
    void recordLoginFailure(const std::string& usernameKey, const std::string& address);
    void deviceBound(const std::optional<std::string>& device, std::int64_t accountId) const;

    Storage& storage_;
    const PasswordHasher& hasher_;
    const FacebookVerifier& facebook_;
    Outbox& outbox_;
    const std::set<std::string> avatars_;
    const Clock& clock_;
    const AccountPolicy policy_;
    RateLimiter loginFailuresByAccount_;
    RateLimiter loginFailuresByAddress_;
    RateLimiter resetMailsByAccount_;
    RateLimiter resetRequestsByAddress_;
    PushHub* push_;  // told when a login binds a device with a push channel
};

}  // namespace zanfolino::server
