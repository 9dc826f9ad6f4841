// The player search end to end, over HTTPS against a running service.
#include <gtest/gtest.h>

#include "test_service.h"

namespace zanfolino::server::testing {
namespace {

struct Player {
    std::int64_t id = 0;
    std::string token;
};

class SearchTest : public ::testing::Test {
protected:
    SearchTest() : api(service) {}

    Player registerPlayer(const std::string& name, const std::string& avatar = "5") {
        FormFields fields = deviceFields();
        fields.insert({{"avatar_id", avatar},
                       {"username", name},
                       {"email", std::to_string(++registered) + "@example.de"},
                       {"password", "geheim1"}});
        const auto r = api.post("players/do/register", fields);
        EXPECT_EQ(r.status, 200) << name << ": " << r.body;
        const auto answer = r.json();
        return {answer.value("player_id", std::int64_t{0}), answer.value("access_token", "")};
    }

    ClientResponse search(const Player& who, const std::string& text) {
        return api.get("players/get/search", {{"username", text}}, who.token);
    }

    // The names found, in the answer's order.
    std::vector<std::string> names(const Player& who, const std::string& text) {
        const auto r = search(who, text);
        EXPECT_EQ(r.status, 200) << text << ": " << r.body;
        std::vector<std::string> out;
        for (const auto& entry : r.json()) {
            out.push_back(entry.value("username", ""));
        }
        return out;
    }

    using Names = std::vector<std::string>;

    TestService service;
    ApiClient api;
    int registered = 0;
};

TEST_F(SearchTest, ExactThenPrefixThenContainedByNameWithoutTheSearcher) {
    const Player searcher = registerPlayer("Annalena");
    for (const char* name : {"Marianna", "Bob", "hanna", "annabell", "Anna", "Johanna", "ANNAx"}) {
        registerPlayer(name);
    }
    // Letter case counts nowhere: not in matching, not in ordering.
    EXPECT_EQ(names(searcher, "anna"),
              (Names{"Anna", "annabell", "ANNAx", "hanna", "Johanna", "Marianna"}));
    EXPECT_EQ(names(searcher, "ANNA"), names(searcher, "anna"));
    EXPECT_EQ(names(searcher, "lena"), Names{});  // only the searcher is called so
    EXPECT_EQ(names(searcher, "Bob"), Names{"Bob"});
    EXPECT_EQ(names(searcher, "xyz"), Names{});
}

TEST_F(SearchTest, EntriesCarryWhatTheListRowsShow) {
    const Player searcher = registerPlayer("Hans");
    const Player grete = registerPlayer("Grete", "7");
    const auto r = search(searcher, "gre");
    ASSERT_EQ(r.status, 200) << r.body;
    const auto list = r.json();
    ASSERT_TRUE(list.is_array());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["player_id"], grete.id);
    EXPECT_EQ(list[0]["username"], "Grete");
    EXPECT_EQ(list[0]["avatar_id"], 7);
    EXPECT_FALSE(list[0].contains("email"));  // other players' addresses stay private
}

TEST_F(SearchTest, UmlautsMatchRegardlessOfLetterCase) {
    const Player searcher = registerPlayer("Hans");
    registerPlayer("Jürgen");
    registerPlayer("ÖZIL");
    registerPlayer("Straße");
    EXPECT_EQ(names(searcher, "JÜR"), Names{"Jürgen"});
    EXPECT_EQ(names(searcher, "özil"), Names{"ÖZIL"});
    EXPECT_EQ(names(searcher, "ße"), Names{"Straße"});
    EXPECT_EQ(names(searcher, "ur"), Names{});  // ü is no u
}

TEST_F(SearchTest, TextIsMatchedAsPlainCharacters) {
    const Player searcher = registerPlayer("Hans");
    registerPlayer("a_b");
    registerPlayer("axb");
    registerPlayer("a.b*");
    // `_` and `%` would be wildcards of SQL's LIKE, quotes would end an SQL text.
    EXPECT_EQ(names(searcher, "a_b"), Names{"a_b"});
    EXPECT_EQ(names(searcher, "_"), Names{"a_b"});
    EXPECT_EQ(names(searcher, "%"), Names{});
    EXPECT_EQ(names(searcher, "a%b"), Names{});
    EXPECT_EQ(names(searcher, "*"), Names{"a.b*"});
    EXPECT_EQ(names(searcher, "' OR 1=1 --"), Names{});
    EXPECT_EQ(names(searcher, "\"a"), Names{});
    // Nothing a name cannot hold finds anybody, and nothing of it is refused.
    EXPECT_EQ(names(searcher, "ab\x01"), Names{});
    EXPECT_EQ(names(searcher, std::string(200, 'a')), Names{});
}

TEST_F(SearchTest, EmptyTextFindsNobody) {
    const Player searcher = registerPlayer("Hans");
    registerPlayer("Grete");
    const auto r = search(searcher, "");
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(r.json(), nlohmann::json::array());
}

TEST_F(SearchTest, AtMostFiftyTheBestFirst) {
    const Player searcher = registerPlayer("Hans");
    Names expected;
    for (int i = 1; i <= 55; ++i) {
        const std::string name = (i < 10 ? "spieler0" : "spieler") + std::to_string(i);
        registerPlayer(name);
        if (i <= 49) {
            expected.push_back(name);
        }
    }
    registerPlayer("Spieler");       // exact: ahead of all the others
    registerPlayer("Gegenspieler");  // only contains the text: past the cap
    expected.insert(expected.begin(), "Spieler");
    EXPECT_EQ(names(searcher, "spieler"), expected);
}

TEST_F(SearchTest, RefusedRequests) {
    const Player hans = registerPlayer("Hans");
    const struct {
        const char* what;
        std::string method;
        std::string target;
        int status;
        int code;
    } refused[] = {
        {"no token", "GET", "/apiv2/players/get/search?username=Hans", 401, 1},
        {"unknown token", "GET",
         "/apiv2/players/get/search?username=Hans&access-token=" + std::string(64, 'f'), 401, 1},
        {"no text", "GET", "/apiv2/players/get/search?access-token=" + hans.token, 400, 7},
        {"text twice", "GET",
         "/apiv2/players/get/search?username=a&username=b&access-token=" + hans.token, 400, 6},
        {"broken encoding", "GET",
         "/apiv2/players/get/search?username=%G1&access-token=" + hans.token, 400, 6},
        {"not UTF-8", "GET", "/apiv2/players/get/search?username=%FF&access-token=" + hans.token,
         400, 6},
        {"POST", "POST", "/apiv2/players/get/search?access-token=" + hans.token, 405, 4},
    };
    for (const auto& c : refused) {
        const auto r = api.raw(c.method, c.target, c.method == "POST" ? "username=Hans" : "");
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
        EXPECT_EQ(r.json().value("code", -1), c.code) << c.what;
    }
}

}  // namespace
}  // namespace zanfolino::server::testing
