// The duel endpoints over HTTPS against a running service.
#include <gtest/gtest.h>

#include "test_service.h"

namespace zanfolino::server::testing {
namespace {

TEST(Games, ActiveGamesAnswerTheFourListsOnlyWithAValidToken) {
    TestService service;
    ApiClient api(service);
    FormFields registration = deviceFields();
    registration.insert({{"avatar_id", "3"},
                         {"username", "Hans"},
                         {"email", "hans@example.de"},
                         {"password", "geheim1"}});
    const std::string token = api.post("players/do/register", registration).json()["access_token"];

    const auto r = api.get("games/get/activegames", {}, token);
    ASSERT_EQ(r.status, 200) << r.body;
    const nlohmann::json empty = nlohmann::json::array();
    EXPECT_EQ(
        r.json(),
        (nlohmann::json{
            {"challenged", empty}, {"games", empty}, {"finished", empty}, {"challenges", empty}}));

    const std::string unknown(64, 'f');
    for (const std::string& refused : {std::string(), unknown, token.substr(1), token + "0"}) {
        const auto denied = api.get("games/get/activegames", {}, refused);
        EXPECT_EQ(denied.status, 401) << refused << ": " << denied.body;
        EXPECT_EQ(denied.json()["code"], 1) << refused;
    }
    ASSERT_EQ(api.post("players/do/logout", {}, token, false).status, 200);
    EXPECT_EQ(api.get("games/get/activegames", {}, token).json()["code"], 1);
    EXPECT_EQ(api.raw("POST", "/apiv2/games/get/activegames?access-token=" + unknown).status, 405);
}

}  // namespace
}  // namespace zanfolino::server::testing
