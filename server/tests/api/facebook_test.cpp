// Facebook tokens checked with the Graph API, against a small fake of it on loopback: valid,
// expired, issued to another app, Facebook out of reach or too slow; and the sign-in through
// the whole service.
#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "accounts/facebook_verifier.h"
#include "api/api_error.h"
#include "api/form.h"
#include "common/crypto.h"
#include "http/http_server.h"
#include "http/router.h"
#include "test_service.h"

namespace zanfolino::server::testing {
namespace {

const std::string kAppId = "4711";
const std::string kAppSecret = "graph-secret-0123456789";

// The two Graph API calls the service makes, over plain HTTP or HTTPS on a free port.
class FakeGraph {
public:
    struct Token {
        std::string userId;
        std::string appId = kAppId;
        bool valid = true;
    };

    explicit FakeGraph(bool tls = false) {
        router_.add(
            "debug_token", [this](const HttpRequest& r) { return debugToken(r); },
            Execution::Inline);
        router_.add(
            "me", [this](const HttpRequest& r) { return me(r); }, Execution::Inline);
        HttpServerOptions options;
        options.port = 0;
        options.networkThreads = 1;
        options.workerThreads = 1;
        options.hashingThreads = 1;
        if (tls) {
            options.certFile = TestCertificates::get().cert;
            options.keyFile = TestCertificates::get().key;
        }
        server_ = std::make_unique<HttpServer>(options, router_);
        port_ = server_->start();
        url_ = std::string(tls ? "https://localhost:" : "http://127.0.0.1:") +
               std::to_string(port_) + "/";
    }
    ~FakeGraph() { server_->stop(); }

    const std::string& url() const { return url_; }
    std::uint16_t port() const { return port_; }
    void add(const std::string& token, Token facts) {
        std::lock_guard lock(mutex_);
        tokens_[token] = std::move(facts);
    }
    // What /me answers for a token from now on, whatever debug_token says.
    void meAnswers(const std::string& token, const std::string& id) {
        std::lock_guard lock(mutex_);
        meIds_[token] = id;
    }
    void failWith(int status) {
        std::lock_guard lock(mutex_);
        failure_ = status;
    }
    // "path?query" of every call, in order.
    std::vector<std::string> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }

private:
    static HttpResponse error(int status, const std::string& message) {
        return HttpResponse::json(
            status,
            nlohmann::json{
                {"error", {{"message", message}, {"type", "OAuthException"}, {"code", 190}}}}
                .dump());
    }

    FormFields query(const HttpRequest& r) {
        std::lock_guard lock(mutex_);
        calls_.push_back(r.path + "?" + r.query);
        return parseForm(r.query).fields;
    }

    HttpResponse debugToken(const HttpRequest& r) {
        FormFields q = query(r);
        std::lock_guard lock(mutex_);
        if (failure_ != 0) {
            return HttpResponse::json(failure_, "{}");
        }
        if (q["access_token"] != kAppId + "|" + kAppSecret) {
            return error(400, "Invalid OAuth access token.");
        }
        const auto it = tokens_.find(q["input_token"]);
        if (it == tokens_.end()) {
            return HttpResponse::json(
                200, R"({"data":{"is_valid":false,"error":{"code":190,"message":"Invalid"}}})");
        }
        nlohmann::json data = {{"app_id", it->second.appId},
                               {"type", "USER"},
                               {"is_valid", it->second.valid},
                               {"user_id", it->second.userId}};
        if (!it->second.valid) {
            data["error"] = {{"code", 190}, {"message", "Session has expired"}};
        }
        return HttpResponse::json(200, nlohmann::json{{"data", data}}.dump());
    }

    HttpResponse me(const HttpRequest& r) {
        FormFields q = query(r);
        std::lock_guard lock(mutex_);
        const std::string& token = q["access_token"];
        if (q["appsecret_proof"] != hmacSha256Hex(kAppSecret, token)) {
            return error(400, "Invalid appsecret_proof");
        }
        if (const auto id = meIds_.find(token); id != meIds_.end()) {
            return HttpResponse::json(200, nlohmann::json{{"id", id->second}}.dump());
        }
        const auto it = tokens_.find(token);
        if (it == tokens_.end() || !it->second.valid) {
            return error(400, "Error validating access token");
        }
        return HttpResponse::json(200, nlohmann::json{{"id", it->second.userId}}.dump());
    }

    Router router_;
    std::unique_ptr<HttpServer> server_;
    std::uint16_t port_ = 0;
    std::string url_;
    mutable std::mutex mutex_;
    std::map<std::string, Token> tokens_;
    std::map<std::string, std::string> meIds_;
    std::vector<std::string> calls_;
    int failure_ = 0;
};

GraphSettings settingsFor(const std::string& url, const std::string& secret = kAppSecret) {
    GraphSettings s;
    s.baseUrl = url;
    s.appId = kAppId;
    s.appSecret = secret;
    s.timeout = std::chrono::milliseconds(2000);
    return s;
}

// The error code the verifier ends with, or 0 when it answers.
int errorCodeOf(const FacebookVerifier& verifier, const std::string& token) {
    try {
        verifier.userFor(token);
        return 0;
    } catch (const ApiError& e) {
        return static_cast<int>(e.code());
    }
}

// A free port on loopback with nobody listening.
std::uint16_t closedPort() {
    boost::asio::io_context ioc;
    boost::asio::ip::tcp::acceptor acceptor(ioc, {boost::asio::ip::make_address("127.0.0.1"), 0});
    return acceptor.local_endpoint().port();
}

TEST(FacebookVerifier, AValidTokenNamesItsUser) {
    FakeGraph graph;
    graph.add("tok-valid", {"1001"});
    const GraphFacebookVerifier verifier(settingsFor(graph.url()));
    EXPECT_TRUE(verifier.enabled());
    EXPECT_EQ(verifier.userFor("tok-valid"), std::optional<std::string>("1001"));
    const auto calls = graph.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].rfind("debug_token?", 0), 0u);
    EXPECT_EQ(calls[1].rfind("me?", 0), 0u);
    // The secret goes only into the app's own access token of debug_token.
    EXPECT_EQ(calls[1].find(kAppSecret), std::string::npos);
}

TEST(FacebookVerifier, RefusedTokens) {
    FakeGraph graph;
    graph.add("tok-expired", {"1002", kAppId, false});
    graph.add("tok-other-app", {"1003", "999"});
    graph.add("tok-no-user", {""});
    graph.add("tok-other-user", {"1004"});
    graph.meAnswers("tok-other-user", "1005");
    const GraphFacebookVerifier verifier(settingsFor(graph.url()));
    for (const char* token :
         {"tok-expired", "tok-other-app", "tok-no-user", "tok-other-user", "tok-unknown", ""}) {
        EXPECT_EQ(verifier.userFor(token), std::nullopt) << token;
    }
}

TEST(FacebookVerifier, TokensWithCharactersOfTheirOwnArriveIntact) {
    FakeGraph graph;
    graph.add("a+b c&d=e%f", {"1006"});
    const GraphFacebookVerifier verifier(settingsFor(graph.url()));
    EXPECT_EQ(verifier.userFor("a+b c&d=e%f"), std::optional<std::string>("1006"));
}

// Facebook out of reach, failing, too slow, or refusing the service's own credentials: the
// token cannot be checked, which the player is told apart from a refused token.
TEST(FacebookVerifier, FacebookOutOfReach) {
    const GraphFacebookVerifier closed(
        settingsFor("http://127.0.0.1:" + std::to_string(closedPort()) + "/"));
    EXPECT_EQ(errorCodeOf(closed, "tok"), static_cast<int>(ErrorCode::FacebookUnreachable));
    const GraphFacebookVerifier unknownHost(settingsFor("http://graph.invalid/"));
    EXPECT_EQ(errorCodeOf(unknownHost, "tok"), static_cast<int>(ErrorCode::FacebookUnreachable));

    FakeGraph graph;
    graph.add("tok", {"1001"});
    graph.failWith(500);
    const GraphFacebookVerifier verifier(settingsFor(graph.url()));
    EXPECT_EQ(errorCodeOf(verifier, "tok"), static_cast<int>(ErrorCode::FacebookUnreachable));

    graph.failWith(0);
    const GraphFacebookVerifier wrongSecret(settingsFor(graph.url(), "not-the-secret"));
    EXPECT_EQ(errorCodeOf(wrongSecret, "tok"), static_cast<int>(ErrorCode::FacebookUnavailable));
}

// A peer that takes the connection and never answers holds the request only until the
// time-out.
TEST(FacebookVerifier, ASilentPeerEndsAtTheTimeOut) {
    boost::asio::io_context ioc;
    boost::asio::ip::tcp::acceptor silent(ioc, {boost::asio::ip::make_address("127.0.0.1"), 0});
    GraphSettings s =
        settingsFor("http://127.0.0.1:" + std::to_string(silent.local_endpoint().port()) + "/");
    s.timeout = std::chrono::milliseconds(100);
    const GraphFacebookVerifier verifier(s);
    EXPECT_EQ(errorCodeOf(verifier, "tok"), static_cast<int>(ErrorCode::FacebookUnreachable));
}

TEST(FacebookVerifier, OverHttpsTheCertificateIsChecked) {
    FakeGraph graph(true);
    graph.add("tok", {"1001"});
    GraphSettings trusted = settingsFor(graph.url());
    trusted.caFile = TestCertificates::get().ca;
    EXPECT_EQ(GraphFacebookVerifier(trusted).userFor("tok"), std::optional<std::string>("1001"));
    // The test CA is none of the system's.
    const GraphFacebookVerifier untrusted(settingsFor(graph.url()));
    EXPECT_EQ(errorCodeOf(untrusted, "tok"), static_cast<int>(ErrorCode::FacebookUnreachable));
}

TEST(FacebookVerifier, SettingsItNeeds) {
    EXPECT_THROW(GraphFacebookVerifier(settingsFor("ftp://graph.test/")), std::invalid_argument);
    EXPECT_THROW(GraphFacebookVerifier(settingsFor("https://graph.test/", "")),
                 std::invalid_argument);
}

FormFields with(FormFields fields, const FormFields& more) {
    fields.insert(more.begin(), more.end());
    return fields;
}

// The service with Facebook sign-in through the fake Graph API.
class FacebookSignIn : public ::testing::Test {
protected:
    FacebookSignIn()
        : service(true,
                  [this](ServerConfig& c) {
                      c.facebookDevTokens = false;
                      c.facebookAppId = kAppId;
                      c.facebookAppSecret = kAppSecret;
                      c.facebookGraphUrl = graphUrl;
                      c.facebookTimeoutMs = 2000;
                  }),
          api(service) {}

    ClientResponse login(const std::string& token) {
        return api.post("players/do/login", with(deviceFields(), {{"facebook_token", token}}));
    }

    FakeGraph graph;
    std::string graphUrl = graph.url();
    TestService service;
    ApiClient api;
};

TEST_F(FacebookSignIn, UnknownUntilRegisteredThenSignedIn) {
    graph.add("tok-anna", {"2001"});
    const auto unknown = login("tok-anna");
    EXPECT_EQ(unknown.status, 404);
    EXPECT_EQ(unknown.json()["code"], 47);
    const auto registered =
        api.post("players/do/register",
                 with(deviceFields(),
                      {{"facebook_token", "tok-anna"}, {"avatar_id", "4"}, {"username", "Anna"}}));
    ASSERT_EQ(registered.status, 200) << registered.body;
    // Another token of the same Facebook user signs in to the same account.
    graph.add("tok-anna-2", {"2001"});
    const auto again = login("tok-anna-2");
    ASSERT_EQ(again.status, 200) << again.body;
    EXPECT_EQ(again.json()["username"], "Anna");
    EXPECT_EQ(again.json()["player_id"], registered.json()["player_id"]);
}

TEST_F(FacebookSignIn, RefusedTokensAndDevelopmentTokens) {
    graph.add("tok-expired", {"2002", kAppId, false});
    graph.add("tok-other-app", {"2003", "999"});
    for (const char* token : {"tok-expired", "tok-other-app", "dev-77"}) {
        const auto refused = login(token);
        EXPECT_EQ(refused.status, 403) << token;
        EXPECT_EQ(refused.json()["code"], 30) << token;
    }
}

TEST_F(FacebookSignIn, FacebookOutOfReach) {
    graph.failWith(502);
    const auto answer = login("tok");
    EXPECT_EQ(answer.status, 503);
    EXPECT_EQ(answer.json()["code"], 32);
    EXPECT_EQ(answer.json()["message"],
              "Facebook ist gerade nicht erreichbar. Bitte versuche es später erneut.");
}

}  // namespace
}  // namespace zanfolino::server::testing
