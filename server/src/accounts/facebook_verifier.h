#pragma once

#include <optional>
#include <string>

namespace zanfolino::server {

// Turns a Facebook access token from the app into the Facebook user it belongs to. Only a
// verifier that checks the token with Facebook may be used in production; none ships yet.
class FacebookVerifier {
public:
    virtual ~FacebookVerifier() = default;
    virtual bool enabled() const = 0;
    // The Facebook user id, or nullopt when the token is not valid.
    virtual std::optional<std::string> userFor(const std::string& token) const = 0;
};

// The default: Facebook sign-in is switched off and every token is refused.
class DisabledFacebookVerifier final : public FacebookVerifier {
public:
    bool enabled() const override { return false; }
    std::optional<std::string> userFor(const std::string&) const override { return std::nullopt; }
};

// For local development and tests only (flag --facebook-dev-tokens): a token "dev-<id>" stands
// for the Facebook user <id> (1 to 64 letters and digits). It proves nothing about the caller.
class DevFacebookVerifier final : public FacebookVerifier {
public:
    bool enabled() const override { return true; }
    std::optional<std::string> userFor(const std::string& token) const override;
};

}  // namespace zanfolino::server
