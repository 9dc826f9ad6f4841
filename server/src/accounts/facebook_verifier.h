#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace zanfolino::server {

// Turns a Facebook access token from the app into the Facebook user it belongs to.
class FacebookVerifier {
public:
    virtual ~FacebookVerifier() = default;
    virtual bool enabled() const = 0;
    // The Facebook user id, or nullopt when the token is not valid. Throws ApiError when the
    // token cannot be checked now (Facebook out of reach).
    virtual std::optional<std::string> userFor(const std::string& token) const = 0;
};

// The default: Facebook sign-in is switched off and every token is refused.
class DisabledFacebookVerifier final : public FacebookVerifier {
public:
    bool enabled() const override { return false; }
    std::optional<std::string> userFor(const std::string&) const override { return std::nullopt; }
};

// For local development and tests only (flag --facebook-dev-tokens, on a loopback address): a
// token "dev-<id>" stands for the Facebook user <id> (1 to 64 letters and digits). It proves
// nothing about the caller.
class DevFacebookVerifier final : public FacebookVerifier {
public:
    bool enabled() const override { return true; }
    std::optional<std::string> userFor(const std::string& token) const override;
};

struct GraphSettings {
    std::string baseUrl = "https://graph.facebook.com/";  // http(s), ending in "/"
    std::string appId;
    std::string appSecret;  // never logged, never in a message
    // For the whole of one question to Facebook (connect, TLS, request, answer).
    std::chrono::milliseconds timeout{5000};
    std::filesystem::path caFile;  // trusted besides the system's CAs (tests)
};

// Asks Facebook's Graph API about each token: "debug_token", with the app's own access token
// (id and secret), tells whether the token is valid, was issued to this app and whose it is;
// "me", with the token itself, confirms the user's id. A Facebook that does not answer in time,
// or answers with a failure of its own, ends the request with FacebookUnreachable (code 32).
// Safe to use from several threads at once.
class GraphFacebookVerifier final : public FacebookVerifier {
public:
    // Throws std::invalid_argument for a base URL that is not http(s) or an empty id or secret.
    explicit GraphFacebookVerifier(GraphSettings settings);
    ~GraphFacebookVerifier() override;

    bool enabled() const override { return true; }
    std::optional<std::string> userFor(const std::string& token) const override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace zanfolino::server
