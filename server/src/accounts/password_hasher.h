#pragma once

#include <cstddef>
#include <string>

namespace zanfolino::server {

// argon2id cost. The production default is libsodium's interactive limits; tests pass cheap ones.
struct Argon2Cost {
    unsigned long long opsLimit;
    std::size_t memLimitBytes;

    static Argon2Cost interactive();
    static Argon2Cost cheapForTests();
};

// Hashes and checks passwords with argon2id (self-describing PHC strings, so a changed cost keeps
// old hashes verifiable). Slow on purpose: call it from worker threads, never network threads.
class PasswordHasher {
public:
    explicit PasswordHasher(Argon2Cost cost) : cost_(cost) {}

    std::string hash(const std::string& password) const;
    bool verify(const std::string& password, const std::string& storedHash) const;

private:
    Argon2Cost cost_;
};

}  // namespace zanfolino::server
