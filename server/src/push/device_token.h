#pragma once

#include <string>

namespace zanfolino::server {

// A push device's token: 32 random bytes as unpadded base64url (43 characters), handed out once
// to the device, which sends it back as `device_key` with login and registration.
std::string newDeviceToken();
bool isDeviceToken(const std::string& text);
// How the service keeps a token and looks it up: its SHA-256, in hex.
std::string deviceTokenHash(const std::string& token);

}  // namespace zanfolino::server
