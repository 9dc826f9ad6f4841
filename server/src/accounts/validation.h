#pragma once

#include <string_view>

namespace zanfolino::server {

inline constexpr std::size_t kUsernameMinLength = 3;
inline constexpr std::size_t kUsernameMaxLength = 20;
inline constexpr std::size_t kPasswordMinLength = 4;  // what the app's password screen demands
inline constexpr std::size_t kPasswordMaxLength = 128;
inline constexpr std::size_t kEmailMaxLength = 254;

// A user name is 3 to 20 characters out of the set the app lets a player type: letters A-Z, a-z,
// the German umlauts and ß, digits, and ^ _ - @ * . < > { } [ ].
bool isValidUsername(std::string_view name);

// An address of the form local@domain.tld with the usual characters, at most 254 bytes.
bool isValidEmail(std::string_view email);

// 4 to 128 characters, valid UTF-8, no control characters.
bool isValidPassword(std::string_view password);

}  // namespace zanfolino::server
