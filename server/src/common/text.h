#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zanfolino::server {

// True when `s` is well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool isValidUtf8(std::string_view s);

// Number of code points of a valid UTF-8 text.
std::size_t utf8Length(std::string_view s);

// True when the text holds a C0/C1 control character or DEL. Expects valid UTF-8.
bool hasControlCharacters(std::string_view s);

// Key for case-insensitive comparison of user names and e-mail addresses: ASCII letters and the
// German umlauts are folded to lower case; everything else is kept as it is.
std::string foldCase(std::string_view s);

std::string toHex(const unsigned char* data, std::size_t size);

// Leading decimal digits as a number; nullopt when the text is not entirely an integer in range.
std::optional<std::int64_t> parseInteger(std::string_view s);

// "in 30 Sekunden", "in einer Minute", "in 2 Stunden": how long to wait, in German, rounded up
// to whole minutes from one minute on and to whole hours from two hours on.
std::string germanDelay(std::int64_t seconds);

// Text safe to place inside HTML element content or a quoted attribute.
std::string escapeHtml(std::string_view s);

}  // namespace zanfolino::server
