#include "accounts/password_hasher.h"

#include <sodium.h>

#include <stdexcept>

namespace zanfolino::server {

Argon2Cost Argon2Cost::interactive() {
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

Argon2Cost Argon2Cost::cheapForTests() {
    return {crypto_pwhash_OPSLIMIT_MIN, std::size_t{64} * 1024};
}

PasswordHasher::PasswordHasher(Argon2Cost cost) : cost_(cost) {
    unsigned char random[16];
    randombytes_buf(random, sizeof random);
    const auto start = std::chrono::steady_clock::now();
    standIn_ = hash(std::string(reinterpret_cast<const char*>(random), sizeof random));
    hashTime_ = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);
}

void PasswordHasher::imitateVerify(const std::string& password) const {
    verify(password, standIn_);
}

std::string PasswordHasher::hash(const std::string& password) const {
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), cost_.opsLimit,
                              cost_.memLimitBytes, crypto_pwhash_ALG_ARGON2ID13) != 0) {
        throw std::runtime_error("password hashing ran out of memory");
    }
    return out;
}

bool PasswordHasher::verify(const std::string& password, const std::string& storedHash) const {
    if (storedHash.empty()) {
        return false;
    }
    // What the storage handed over is not a hash this service wrote: a storage fault, which
    // must not reach the player as a wrong password.
    if (storedHash.size() >= crypto_pwhash_STRBYTES ||
        crypto_pwhash_str_needs_rehash(storedHash.c_str(), cost_.opsLimit, cost_.memLimitBytes) ==
            -1) {
        throw std::runtime_error("a stored password hash is damaged");
    }
    return crypto_pwhash_str_verify(storedHash.c_str(), password.data(), password.size()) == 0;
}

}  // namespace zanfolino::server
