#pragma once

#include <cstdint>
#include <string>

#include "api/form.h"
#include "api/replay_guard.h"
#include "common/clock.h"

namespace zanfolino::server {

class Storage;

inline constexpr const char* kAppId = "2";
inline constexpr std::int64_t kTimestampWindowMs = std::int64_t{5} * 60 * 1000;

// The text a request's `hash` is computed over: the values of every field except `hash` (and the
// access token, which travels outside the signed fields), ordered by field name byte by byte and
// joined by single spaces.
std::string signedText(const FormFields& fields);

// Computes `hash` for the fields (used by tests and tools that play the app).
std::string signFields(const FormFields& fields, const std::string& secret);

// Checks `app_id`, the timestamp window, the HMAC and that the request is new (see
// ReplayGuard). Throws ApiError on any failure.
class SignatureVerifier {
public:
    SignatureVerifier(std::string secret, const Clock& clock, Storage& storage);

    // `path` and `accessToken` are the request's: with the fields they make it distinct.
    void verify(const FormFields& fields, const std::string& path = {},
                const std::string& accessToken = {});

private:
    const std::string secret_;
    const Clock& clock_;
    ReplayGuard replays_;
};

}  // namespace zanfolino::server
