#pragma once

#include <string>
#include <string_view>

namespace zanfolino::server {

// Must run once before any other function here (libsodium's initialisation).
void initCrypto();

// Lowercase hex HMAC-SHA256 of `message` keyed with `key`.
std::string hmacSha256Hex(std::string_view key, std::string_view message);

// Lowercase hex SHA-256; used to store bearer secrets (access tokens, reset links) without
// keeping them readable in the database.
std::string sha256Hex(std::string_view data);

// `bytes` random bytes from the system's CSPRNG, as lowercase hex.
std::string randomHex(std::size_t bytes);

// Comparison whose time does not depend on where the texts differ.
bool equalConstantTime(std::string_view a, std::string_view b);

}  // namespace zanfolino::server
