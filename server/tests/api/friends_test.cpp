// The friends endpoints end to end, over HTTPS against a running service.
#include <gtest/gtest.h>

#include "test_service.h"

namespace zanfolino::server::testing {
namespace {

constexpr const char* kFriendRows =
    "SELECT account_id, friend_id, added_ms FROM friends ORDER BY account_id, friend_id";

struct Player {
    std::string id;
    std::string token;
};

FormFields with(FormFields fields, const FormFields& more) {
    fields.insert(more.begin(), more.end());
    return fields;
}

class FriendsTest : public ::testing::Test {
protected:
    FriendsTest() : api(service) {}

    Player registerPlayer(const std::string& name, const char* avatar = "5") {
        const auto r =
            api.post("players/do/register", with(deviceFields(), {{"avatar_id", avatar},
                                                                  {"username", name},
                                                                  {"email", name + "@example.de"},
                                                                  {"password", "geheim1"}}));
        EXPECT_EQ(r.status, 200) << r.body;
        const auto answer = r.json();
        return {std::to_string(answer["player_id"].get<std::int64_t>()), answer["access_token"]};
    }

    ClientResponse add(const Player& who, const std::string& playerId) {
        return api.post("friends/set/friend", {{"player_id", playerId}}, who.token);
    }

    ClientResponse remove(const Player& who, const std::string& playerId) {
        return api.post("friends/set/unfriend", {{"player_id", playerId}}, who.token);
    }

    // The names on a player's friends list, in the answer's order.
    std::vector<std::string> names(const Player& who) {
        const auto r = api.get("friends/get/friends", {}, who.token);
        EXPECT_EQ(r.status, 200) << r.body;
        std::vector<std::string> out;
        for (const auto& entry : r.json()) {
            out.push_back(entry["username"]);
        }
        return out;
    }

    TestService service;
    ApiClient api;
};

TEST_F(FriendsTest, AddListAndRemove) {
    const Player hans = registerPlayer("Hans");
    const Player grete = registerPlayer("grete", "7");
    const Player anna = registerPlayer("Anna");

    const auto empty = api.get("friends/get/friends", {}, hans.token);
    ASSERT_EQ(empty.status, 200) << empty.body;
    EXPECT_EQ(empty.json(), nlohmann::json::array());

    const auto added = add(hans, grete.id);
    ASSERT_EQ(added.status, 200) << added.body;
    EXPECT_EQ(added.json()["player_id"], std::stoll(grete.id));
    EXPECT_EQ(added.json()["friend"], true);
    ASSERT_EQ(add(hans, anna.id).status, 200);
    const auto twice = add(hans, grete.id);
    EXPECT_EQ(twice.status, 200) << twice.body;

    const auto list = api.get("friends/get/friends", {}, hans.token).json();
    ASSERT_TRUE(list.is_array());
    ASSERT_EQ(list.size(), 2u);              // Grete once, however often she was added
    EXPECT_EQ(list[0]["username"], "Anna");  // by name, regardless of letter case
    const auto& entry = list[1];
    EXPECT_EQ(entry["player_id"], std::stoll(grete.id));
    EXPECT_EQ(entry["username"], "grete");
    EXPECT_EQ(entry["avatar_id"], 7);
    EXPECT_EQ(entry["score"], 0);
    EXPECT_FALSE(entry.contains("email"));  // other players' addresses stay private
    EXPECT_TRUE(names(grete).empty());      // a friends list is its owner's alone

    // The list shows the friend as they are now, not as they were when added.
    ASSERT_EQ(api.post("players/set/avatar", {{"newAvatarId", "11"}}, grete.token).status, 200);
    EXPECT_EQ(api.get("friends/get/friends", {}, hans.token).json()[1]["avatar_id"], 11);

    const auto removed = remove(hans, grete.id);
    ASSERT_EQ(removed.status, 200) << removed.body;
    EXPECT_EQ(removed.json()["friend"], false);
    EXPECT_EQ(names(hans), std::vector<std::string>{"Anna"});
    EXPECT_EQ(remove(hans, grete.id).status, 200);  // not a friend any more: nothing to do
    EXPECT_EQ(names(hans), std::vector<std::string>{"Anna"});
}

TEST_F(FriendsTest, RefusedOrForeignRequestsChangeNoFriendship) {
    const Player hans = registerPlayer("Hans");
    const Player grete = registerPlayer("Grete");
    const Player gone = registerPlayer("Weg");
    ASSERT_EQ(add(hans, grete.id).status, 200);
    ASSERT_EQ(add(grete, hans.id).status, 200);
    ASSERT_EQ(api.post("players/do/logout", {}, gone.token, false).status, 200);
    const std::string before = service.snapshot(kFriendRows);

    const std::string unknownToken(64, 'f');
    const struct {
        const char* what;
        std::string endpoint;
        FormFields fields;
        std::string token;
        int status;
        int code;
    } refused[] = {
        {"oneself", "friends/set/friend", {{"player_id", hans.id}}, hans.token, 422, 40},
        {"unknown player", "friends/set/friend", {{"player_id", "999999"}}, hans.token, 404, 41},
        {"zero", "friends/set/friend", {{"player_id", "0"}}, hans.token, 404, 41},
        {"negative", "friends/set/friend", {{"player_id", "-" + grete.id}}, hans.token, 404, 41},
        {"not a number", "friends/set/friend", {{"player_id", "Grete"}}, hans.token, 404, 41},
        {"empty", "friends/set/friend", {{"player_id", ""}}, hans.token, 404, 41},
        {"fraction", "friends/set/friend", {{"player_id", grete.id + ".0"}}, hans.token, 404, 41},
        {"out of range",
         "friends/set/friend",
         {{"player_id", "99999999999999999999"}},
         hans.token,
         404,
         41},
        {"SQL", "friends/set/unfriend", {{"player_id", grete.id + " OR 1=1"}}, hans.token, 404, 41},
        {"no player", "friends/set/unfriend", {}, hans.token, 400, 7},
        {"unknown token", "friends/set/friend", {{"player_id", grete.id}}, unknownToken, 401, 1},
        {"logged out", "friends/set/friend", {{"player_id", grete.id}}, gone.token, 401, 1},
        {"no token", "friends/set/unfriend", {{"player_id", grete.id}}, "", 401, 1},
    };
    for (const auto& c : refused) {
        const auto r = api.post(c.endpoint, c.fields, c.token);
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
        EXPECT_EQ(r.json().value("code", -1), c.code) << c.what;
        EXPECT_FALSE(r.json().value("message", std::string()).empty()) << c.what;
    }
    const auto unsignedAdd =
        api.post("friends/set/friend", {{"player_id", "999"}}, hans.token, false);
    EXPECT_EQ(unsignedAdd.status, 400) << unsignedAdd.body;
    for (const std::string& token : {std::string(), unknownToken, gone.token}) {
        const auto list = api.get("friends/get/friends", {}, token);
        EXPECT_EQ(list.status, 401) << list.body;
        EXPECT_EQ(list.json()["code"], 1);
    }
    EXPECT_EQ(api.raw("POST", "/apiv2/friends/get/friends?access-token=" + hans.token).status, 405);
    EXPECT_EQ(api.get("friends/set/friend", {{"player_id", grete.id}}, hans.token).status, 405);

    // Grete's list holds Hans, Hans's list holds Grete: each can only ever change their own.
    const auto notMine = remove(registerPlayer("Dritte"), hans.id);
    EXPECT_EQ(notMine.status, 200) << notMine.body;
    const auto withOwner =
        api.post("friends/set/unfriend", {{"player_id", hans.id}, {"account_id", grete.id}},
                 registerPlayer("Vierte").token);
    EXPECT_EQ(withOwner.status, 200) << withOwner.body;

    EXPECT_EQ(service.snapshot(kFriendRows), before);
    EXPECT_EQ(names(grete), std::vector<std::string>{"Hans"});
}

}  // namespace
}  // namespace zanfolino::server::testing
