#include "push/device_token.h"

#include <sodium.h>

#include <algorithm>

#include "common/crypto.h"

namespace zanfolino::server {

namespace {
constexpr std::size_t kTokenBytes = 32;
constexpr std::size_t kTokenLength = (kTokenBytes * 4 + 2) / 3;
}  // namespace

std::string newDeviceToken() {
    unsigned char raw[kTokenBytes];
    randombytes_buf(raw, sizeof raw);
    char text[sodium_base64_ENCODED_LEN(kTokenBytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING)];
    sodium_bin2base64(text, sizeof text, raw, sizeof raw, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    return text;
}

bool isDeviceToken(const std::string& text) {
    return text.size() == kTokenLength && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_';
           });
}

std::string deviceTokenHash(const std::string& token) {
    return sha256Hex(token);
}

}  // namespace zanfolino::server
