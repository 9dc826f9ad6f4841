#include "accounts/validation.h"

#include <string>

#include "common/text.h"

namespace zanfolino::server {

namespace {

bool isAsciiAlnum(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

bool isValidUsername(std::string_view name) {
    static const std::string_view kSymbols = "^_-@*.<>{}[]";
    static const std::string_view kUmlauts[] = {"ä", "Ä", "ö", "Ö", "ü", "Ü", "ß"};
    std::size_t length = 0;
    for (std::size_t i = 0; i < name.size();) {
        const char c = name[i];
        if (isAsciiAlnum(c) || kSymbols.find(c) != std::string_view::npos) {
            ++i;
        } else {
            bool umlaut = false;
            for (const auto u : kUmlauts) {
                if (name.substr(i, u.size()) == u) {
                    i += u.size();
                    umlaut = true;
                    break;
                }
            }
            if (!umlaut) {
                return false;
            }
        }
        ++length;
    }
    return length >= kUsernameMinLength && length <= kUsernameMaxLength;
}

bool isValidEmail(std::string_view email) {
    if (email.size() > kEmailMaxLength) {
        return false;
    }
    const std::size_t at = email.find('@');
    if (at == std::string_view::npos || at == 0 ||
        email.find('@', at + 1) != std::string_view::npos) {
        return false;
    }
    const std::string_view local = email.substr(0, at);
    const std::string_view domain = email.substr(at + 1);
    for (const char c : local) {
        if (!isAsciiAlnum(c) && std::string_view("._%+-").find(c) == std::string_view::npos) {
            return false;
        }
    }
    if (local.front() == '.' || local.back() == '.' || local.find("..") != std::string_view::npos) {
        return false;
    }
    // Domain: labels of letters, digits and inner hyphens, at least two, the last of 2+ letters.
    std::size_t labels = 0;
    std::size_t start = 0;
    while (start <= domain.size()) {
        std::size_t end = domain.find('.', start);
        if (end == std::string_view::npos) {
            end = domain.size();
        }
        const std::string_view label = domain.substr(start, end - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') {
            return false;
        }
        for (const char c : label) {
            if (!isAsciiAlnum(c) && c != '-') {
                return false;
            }
        }
        ++labels;
        if (end == domain.size()) {
            if (label.size() < 2) {
                return false;
            }
            for (const char c : label) {
                if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) {
                    return false;
                }
            }
            break;
        }
        start = end + 1;
    }
    return labels >= 2;
}

bool isValidPassword(std::string_view password) {
    if (!isValidUtf8(password) || hasControlCharacters(password)) {
        return false;
    }
    const std::size_t length = utf8Length(password);
    return length >= kPasswordMinLength && length <= kPasswordMaxLength;
}

}  // namespace zanfolino::server
