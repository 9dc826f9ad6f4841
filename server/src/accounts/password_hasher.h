#pragma once

#include <chrono>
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
// Virtual so that tests can count the hashing work a request causes.
class PasswordHasher {
public:
    // Hashes once at construction: the stand-in that imitateVerify checks against.
    explicit PasswordHasher(Argon2Cost cost);
    virtual ~PasswordHasher() = default;

    virtual std::string hash(const std::string& password) const;
    virtual bool verify(const std::string& password, const std::string& storedHash) const;
    // Takes as long as verify() of a real hash and always fails: for a name without an account
    // or without a password, so that the answer's time does not tell which names exist.
    void imitateVerify(const std::string& password) const;
    // How long the hash at construction took: what one hash costs on this machine.
    std::chrono::microseconds hashTime() const { return hashTime_; }

private:
    Argon2Cost cost_;
    std::string standIn_;
    std::chrono::microseconds hashTime_{0};
};

}  // namespace zanfolino::server
