#include "accounts/facebook_verifier.h"

namespace zanfolino::server {

std::optional<std::string> DevFacebookVerifier::userFor(const std::string& token) const {
    static const std::string kPrefix = "dev-";
    if (token.size() <= kPrefix.size() || token.size() > kPrefix.size() + 64 ||
        token.compare(0, kPrefix.size(), kPrefix) != 0) {
        return std::nullopt;
    }
    const std::string id = token.substr(kPrefix.size());
    for (const char c : id) {
        const bool alnum =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!alnum) {
            return std::nullopt;
        }
    }
    return id;
}

}  // namespace zanfolino::server
