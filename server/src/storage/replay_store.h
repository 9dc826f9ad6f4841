#pragma once

#include <cstdint>
#include <string>

namespace zanfolino::server {

// What makes one signed request distinct: the same fields signed at the same millisecond by two
// players, or sent to two endpoints, are two requests.
struct SignedRequestKey {
    std::string path;       // below the base URL
    std::string tokenHash;  // SHA-256 of the access token; empty for requests without one
    std::string hash;       // the request's signature
    std::int64_t timestampMs = 0;
};

// The signed requests accepted while their timestamp is still valid, so that each is accepted
// once, also across a restart. Used inside a storage transaction.
class ReplayStore {
public:
    virtual ~ReplayStore() = default;

    // True when the key was new and is now kept until `expiresMs`; false when it was there.
    virtual bool remember(const SignedRequestKey& key, std::int64_t expiresMs) = 0;
    // True when the key is kept.
    virtual bool known(const SignedRequestKey& key) = 0;
    // Deletes the keys that expired by `nowMs`.
    virtual void forgetExpired(std::int64_t nowMs) = 0;
    virtual std::int64_t size() = 0;
};

}  // namespace zanfolino::server
