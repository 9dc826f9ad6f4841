// Bad input from the network: every refusal is a JSON error with a 4xx status, nothing crashes,
// and no row changes that should not.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "accounts/validation.h"
#include "api/signature.h"
#include "test_service.h"

namespace zanfolino::server::testing {
namespace {

constexpr const char* kRows =
    "SELECT a.*, s.token_hash, s.expires_ms FROM accounts a LEFT JOIN sessions s "
    "ON s.account_id = a.id ORDER BY a.id, s.token_hash";

FormFields with(FormFields fields, const FormFields& more) {
    fields.insert(more.begin(), more.end());
    return fields;
}

std::int64_t nowMs() {
    return SystemClock().nowMs();
}

class RobustnessTest : public ::testing::Test {
protected:
    RobustnessTest() : api(service) {
        const auto hans =
            api.post("players/do/register", with(deviceFields(), {{"avatar_id", "1"},
                                                                  {"username", "Hans"},
                                                                  {"email", "hans@example.de"},
                                                                  {"password", "geheim1"}}))
                .json();
        token = hans["access_token"];
        hansId = std::to_string(hans["player_id"].get<std::int64_t>());
        const auto grete =
            api.post("players/do/register", with(deviceFields(), {{"avatar_id", "2"},
                                                                  {"username", "Grete"},
                                                                  {"email", "grete@example.de"},
                                                                  {"password", "geheim2"}}))
                .json();
        greteId = std::to_string(grete["player_id"].get<std::int64_t>());
        greteToken = grete["access_token"];
    }

    static void expectError(const ClientResponse& r, int status, int code,
                            const std::string& what) {
        EXPECT_EQ(r.status, status) << what << ": " << r.body;
        const auto body = r.json();
        ASSERT_TRUE(body.is_object()) << what << ": " << r.body;
        EXPECT_EQ(body.value("code", -1), code) << what;
        EXPECT_FALSE(body.value("message", std::string()).empty()) << what;
    }

    TestService service;
    ApiClient api;
    std::string token;
    std::string hansId;
    std::string greteId;
    std::string greteToken;
};

TEST_F(RobustnessTest, RefusedRequestsChangeNothing) {
    const std::string before = service.snapshot(kRows);
    const std::string withToken = "/apiv2/players/set/avatar?access-token=" + token;
    const auto signedAvatar = [](std::int64_t at) {
        return encodeForm(ApiClient::sign({{"newAvatarId", "9"}}, at));
    };
    FormFields wrongHash = ApiClient::sign({{"newAvatarId", "9"}});
    wrongHash["hash"][0] = wrongHash["hash"][0] == 'a' ? 'b' : 'a';
    FormFields renamed = ApiClient::sign({{"newAvatarId", "9"}});
    renamed["newAvatarIdx"] = renamed["newAvatarId"];  // same place in the order
    renamed.erase("newAvatarId");
    const std::string registration =
        encodeForm(ApiClient::sign(with(deviceFields(), {{"avatar_id", "1"},
                                                         {"username", "Neu"},
                                                         {"email", "neu@example.de"},
                                                         {"password", "geheim"}})));
    FormFields missing = with(
        deviceFields(), {{"avatar_id", "1"}, {"username", "Neu2"}, {"email", "neu2@example.de"}});
    const struct {
        const char* what;
        std::string method;
        std::string target;
        std::string body;
        std::string contentType;
        int status;
        int code;
    } cases[] = {
        {"missing field", "POST", "/apiv2/players/do/register",
         encodeForm(ApiClient::sign(missing)), "application/x-www-form-urlencoded", 400, 7},
        {"renamed field", "POST", withToken, encodeForm(renamed),
         "application/x-www-form-urlencoded", 400, 7},
        {"unsigned", "POST", withToken, "newAvatarId=9", "application/x-www-form-urlencoded", 400,
         7},
        {"wrong signature", "POST", withToken, encodeForm(wrongHash),
         "application/x-www-form-urlencoded", 403, 8},
        {"stale timestamp", "POST", withToken, signedAvatar(nowMs() - 6 * 60 * 1000),
         "application/x-www-form-urlencoded", 403, 9},
        {"future timestamp", "POST", withToken, signedAvatar(nowMs() + 6 * 60 * 1000),
         "application/x-www-form-urlencoded", 403, 9},
        {"unknown token", "POST", "/apiv2/players/set/avatar?access-token=" + std::string(64, 'f'),
         signedAvatar(0), "application/x-www-form-urlencoded", 401, 1},
        {"no token", "POST", "/apiv2/players/set/avatar", signedAvatar(0),
         "application/x-www-form-urlencoded", 401, 1},
        {"oversized body", "POST", "/apiv2/players/do/register",
         registration + "&pad=" + std::string(70 * 1024, 'x'), "application/x-www-form-urlencoded",
         413, 5},
        {"non-UTF-8 value", "POST", "/apiv2/players/do/register", registration + "&junk=%FF%FE",
         "application/x-www-form-urlencoded", 400, 6},
        {"truncated UTF-8", "GET", "/apiv2/players/do/checkusername?app_id=2&username=H%C3", "", "",
         400, 6},
        {"duplicate field", "POST", withToken, signedAvatar(0) + "&newAvatarId=3",
         "application/x-www-form-urlencoded", 400, 6},
        {"broken escape", "POST", withToken, signedAvatar(0) + "&x=%G1",
         "application/x-www-form-urlencoded", 400, 6},
        {"multipart body", "POST", withToken, signedAvatar(0), "multipart/form-data; boundary=x",
         400, 6},
        {"wrong method", "GET", "/apiv2/players/do/register?" + registration, "", "", 405, 4},
        {"unknown endpoint", "GET", "/apiv2/players/do/everything", "", "", 404, 3},
        {"outside the API", "GET", "/../../etc/passwd", "", "", 404, 3},
        {"picture traversal", "GET", "/pictures/avatars/../../catalog.json", "", "", 404, 3},
        {"foreign app", "GET", "/apiv2/apps/get/settings?app_id=3", "", "", 403, 11},
        {"no app id", "GET", "/apiv2/photos/get/list", "", "", 400, 7},
    };
    for (const auto& c : cases) {
        expectError(api.raw(c.method, c.target, c.body, c.contentType), c.status, c.code, c.what);
    }
    EXPECT_EQ(service.snapshot(kRows), before);

    // A request accepted once is refused when it comes again.
    const std::string once = signedAvatar(0);
    EXPECT_EQ(api.raw("POST", withToken, once).status, 200);
    const std::string afterFirst = service.snapshot(kRows);
    EXPECT_NE(afterFirst, before);
    expectError(api.raw("POST", withToken, once), 403, 10, "replay");
    EXPECT_EQ(service.snapshot(kRows), afterFirst);
}

TEST_F(RobustnessTest, ExtraFieldsAreSignedButCannotReachOtherAccounts) {
    const std::string grete = service.snapshot("SELECT * FROM accounts WHERE username = 'Grete'");
    const auto r =
        api.post("players/set/avatar",
                 {{"newAvatarId", "9"}, {"player_id", "2"}, {"username", "Grete"}}, token);
    EXPECT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(service.snapshot("SELECT * FROM accounts WHERE username = 'Grete'"), grete);
}

TEST_F(RobustnessTest, OversizedHeadersAreRefused) {
    auto client = service.client();
    const auto r = client->request("GET", "/online-status.html", {}, {},
                                   {{"X-Padding", std::string(20 * 1024, 'p')}});
    EXPECT_EQ(r.status, 413);
    EXPECT_EQ(client->get("/online-status.html").status, 200);  // and the service goes on
}

// Turns a valid request into a damaged one in one of many ways.
class Mutator {
public:
    explicit Mutator(unsigned seed) : random_(seed) {}

    std::size_t below(std::size_t n) { return n == 0 ? 0 : random_() % n; }
    bool chance(int percent) { return static_cast<int>(below(100)) < percent; }

    std::string randomValue() {
        static const std::vector<std::string> kSpecial = {"",
                                                          "'",
                                                          "\"",
                                                          "'; DROP TABLE accounts; --",
                                                          "%",
                                                          "_",
                                                          "\\",
                                                          "ÄÖÜäöüß",
                                                          "NULL",
                                                          "-1",
                                                          "0",
                                                          "99999999999999999999",
                                                          "1e9",
                                                          "true",
                                                          std::string(300, 'a'),
                                                          std::string(10000, 'Z'),
                                                          "\xFF\xFE",
                                                          "\xC3",
                                                          std::string("a\0b", 3),
                                                          "\r\n",
                                                          "<script>",
                                                          "Robert'); DROP TABLE sessions;--"};
        if (chance(40)) {
            return kSpecial[below(kSpecial.size())];
        }
        std::string out;
        const std::size_t length = below(40);
        if (chance(25)) {
            for (std::size_t k = 0; k < length; ++k) {
                out.push_back(static_cast<char>(below(256)));  // raw bytes, mostly not UTF-8
            }
            return out;
        }
        static const std::vector<std::string> kAlphabet = {
            "a", "Z", "7", "ä", "Ö", "ß", "@", ".", "-",
            "_", "*", "[", "]", "{", "}", "<", ">", "^",
            " ", "'", ";", "%", "+", "&", "=", "€", "\xF0\x9F\x98\x80"};
        for (std::size_t k = 0; k < length; ++k) {
            out += kAlphabet[below(kAlphabet.size())];
        }
        return out;
    }

    FormFields mutateFields(FormFields fields) {
        const int kind = static_cast<int>(below(5));
        auto pick = [&]() -> std::string {
            if (fields.empty()) {
                return "x";
            }
            auto it = fields.begin();
            std::advance(it, static_cast<long>(below(fields.size())));
            return it->first;
        };
        switch (kind) {
            case 0:
                fields.erase(pick());
                break;
            case 1:
                fields[randomValue().substr(0, 12) + "f"] = randomValue();
                break;
            case 2: {
                const std::string name = pick();
                const std::string value = fields[name];
                fields.erase(name);
                fields[name + randomValue().substr(0, 3)] = value;
                break;
            }
            default:
                fields[pick()] = randomValue();
                break;
        }
        return fields;
    }

    std::string mutateText(std::string text) {
        if (text.empty()) {
            return randomValue();
        }
        switch (below(4)) {
            case 0:
                text[below(text.size())] = static_cast<char>(below(256));
                break;
            case 1:
                text.insert(below(text.size()), "%" + std::string(1, "0F9Gz%"[below(6)]));
                break;
            case 2:
                text.resize(below(text.size()));
                break;
            default:
                text += "&" + text.substr(0, below(text.size()));
                break;
        }
        return text;
    }

private:
    std::mt19937 random_;
};

TEST_F(RobustnessTest, AThousandMutatedRequestsNeverBreakTheService) {
    const std::string gretesRows =
        "SELECT a.*, s.token_hash, f.friend_id FROM accounts a LEFT JOIN sessions s ON "
        "s.account_id = a.id LEFT JOIN friends f ON f.account_id = a.id WHERE a.username = "
        "'Grete'";
    // Grete's own friend entry of Hans must survive everything Hans's requests do.
    ASSERT_EQ(api.post("friends/set/friend", {{"player_id", hansId}}, greteToken).status, 200);
    const std::string grete = service.snapshot(gretesRows);
    struct Template {
        const char* method;
        const char* endpoint;
        FormFields fields;
        bool needsToken;
        bool isSigned;
    };
    const std::vector<Template> templates = {
        {"POST", "players/do/register",
         with(deviceFields(), {{"avatar_id", "3"},
                               {"username", "Fuzzy"},
                               {"email", "fuzzy@example.de"},
                               {"password", "fuzzy1"}}),
         false, true},
        {"POST", "players/do/login",
         with(deviceFields(), {{"username", "Hans"}, {"password", "geheim1"}}), false, true},
        {"POST",
         "players/do/changepassword",
         {{"oldPassword", "geheim1"}, {"newPassword", "neu1"}},
         true,
         true},
        {"POST", "players/set/avatar", {{"newAvatarId", "4"}}, true, true},
        {"POST", "players/set/email", {{"newEmail", "hans2@example.de"}}, true, true},
        {"POST", "players/do/forgetpassword", {{"email", "hans@example.de"}}, false, true},
        {"POST", "players/do/logout", {}, true, false},
        {"GET", "players/do/checkusername", {{"app_id", "2"}, {"username", "Hans"}}, false, false},
        {"GET",
         "players/do/checkemail",
         {{"app_id", "2"}, {"email", "x@example.de"}},
         false,
         false},
        {"POST", "friends/set/friend", {{"player_id", greteId}}, true, true},
        {"POST", "friends/set/unfriend", {{"player_id", greteId}}, true, true},
        {"GET", "friends/get/friends", {}, true, false},
        {"GET", "players/get/search", {{"username", "Gre"}}, true, false},
        {"GET", "learnings/get/status", {}, true, false},
        {"GET", "learnings/do/start", {}, true, false},
        {"POST", "learnings/do/continue", {{"learngame_id", "1"}}, true, true},
        {"POST",
         "learnings/do/answer",
         {{"learnround_id", "1"},
          {"question1_answer", "1"},
          {"question2_answer", "-1"},
          {"question3_answer", "4"}},
         true,
         true},
        {"POST", "learnings/do/end", {{"learngame_id", "1"}}, true, true},
        {"GET", "games/get/activegames", {}, true, false},
        {"POST", "games/do/startgame", {{"opponent_id", greteId}}, true, true},
        {"POST", "games/do/startgame", {{"opponent_id", ""}}, true, true},
        {"POST", "games/do/answergame", {{"game_id", "1"}, {"accept", "true"}}, true, true},
        {"POST", "games/do/cancelrandom", {}, true, true},
        {"GET", "games/get/status", {{"game_id", "1"}}, true, false},
        {"GET", "games/get/dismissgame", {{"game_id", "1"}}, true, false},
        {"GET", "games/do/cancel", {{"game_id", "1"}}, true, false},
        {"GET", "categories/get/random", {}, true, false},
        {"POST", "rounds/do/startround", {{"game_id", "1"}, {"categorie_id", "3"}}, true, true},
        {"GET", "rounds/get/status", {{"game_id", "1"}, {"round_id", "1"}}, true, false},
        {"POST",
         "rounds/do/answerround",
         {{"game_id", "1"},
          {"round_id", "1"},
          {"question1_answer", "1"},
          {"question2_answer", "-1"},
          {"question3_answer", "4"}},
         true,
         true},
        {"GET", "players/get/highscore", {}, true, false},
        {"GET", "apps/get/settings", {{"app_id", "2"}}, false, false},
        {"GET", "photos/get/list", {{"app_id", "2"}}, false, false},
    };
    Mutator m(20240601);
    auto client = service.client();
    int reachedHandlers = 0;
    for (int i = 0; i < 1000; ++i) {
        const Template& t = templates[m.below(templates.size())];
        FormFields fields = m.chance(80) ? m.mutateFields(t.fields) : t.fields;
        // Re-signing most of them lets the damage reach the handlers behind the signature check.
        if (t.isSigned && m.chance(80)) {
            fields = ApiClient::sign(fields);
        }
        std::string body = encodeForm(fields);
        if (m.chance(20)) {
            body = m.mutateText(body);
        }
        std::string method = t.method;
        if (m.chance(5)) {
            method = method == "GET" ? "POST" : "GET";
        }
        std::string target = std::string("/apiv2/") + t.endpoint;
        if (m.chance(5)) {
            target = m.mutateText(target);
            if (target.empty() || target[0] != '/') {
                target = "/" + target;
            }
            for (auto& c : target) {
                if (static_cast<unsigned char>(c) <= ' ' || c == '\x7F') {
                    c = '_';  // keep the request line parseable for our own client
                }
            }
        }
        if (method == "GET") {
            for (auto& c : body) {
                if (static_cast<unsigned char>(c) <= ' ' || c == '\x7F') {
                    c = '_';  // raw control bytes would split the request line itself
                }
            }
        }
        const std::string tokenPart = t.needsToken ? "access-token=" + token : "";
        ClientResponse r;
        if (method == "GET") {
            r = client->request("GET",
                                target + "?" + body + (tokenPart.empty() ? "" : "&" + tokenPart));
        } else {
            r = client->request("POST", target + (tokenPart.empty() ? "" : "?" + tokenPart), body);
        }
        ASSERT_LT(r.status, 500) << t.endpoint << " " << body << " -> " << r.body;
        if (r.status >= 400) {
            const auto json = r.json();
            ASSERT_TRUE(json.is_object() && json["code"].is_number_integer() &&
                        json["message"].is_string())
                << r.body;
            // Codes from 20 on come from the endpoints' own checks, behind the common ones.
            reachedHandlers += json["code"].get<int>() >= 20;
            // A fuzzed logout or password change ends the session: carry on with a new player.
            if (json["code"] == 1 && t.needsToken) {
                token = api.post("players/do/register",
                                 with(deviceFields(), {{"avatar_id", "1"},
                                                       {"username", "Spieler" + std::to_string(i)},
                                                       {"email", "s" + std::to_string(i) + "@x.de"},
                                                       {"password", "geheim1"}}))
                            .json()["access_token"];
            }
        } else {
            ++reachedHandlers;
        }
    }
    EXPECT_GT(reachedHandlers, 250);  // the mix got past the signature and token checks

    EXPECT_EQ(service.snapshot(gretesRows), grete);
    EXPECT_EQ(client->get("/apiv2/apps/get/settings?app_id=2").status, 200);
    std::stringstream rows(service.snapshot("SELECT username, email FROM accounts"));
    for (std::string line; std::getline(rows, line);) {
        const auto bar = line.find('|');
        const std::string name = line.substr(0, bar);
        const std::string email = line.substr(bar + 1, line.size() - bar - 2);
        EXPECT_TRUE(isValidUsername(name)) << line;
        EXPECT_TRUE(email.empty() || isValidEmail(email)) << line;
    }
}

}  // namespace
}  // namespace zanfolino::server::testing
