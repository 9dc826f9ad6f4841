// A signed request is accepted once, and its replay record is kept exactly when its work is:
// a move refused by the rules may be sent again, signed as it was, and is done then (as the
// app's journal does after a crash); a move done is refused as a repeat.
#include <gtest/gtest.h>

#include "clocked_service.h"

namespace zanfolino::server::testing {
namespace {

using nlohmann::json;

struct Player {
    std::int64_t id = 0;
    std::string token;
};

class ReplayTest : public ::testing::Test, protected ClockedService {
protected:
    Player join(const std::string& name) {
        const auto r = api.registerPlayer(name);
        return {r.json()["player_id"].get<std::int64_t>(), r.json()["access_token"]};
    }
};

TEST_F(ReplayTest, ARefusedMoveSentAgainAsItWasIsDoneAndADoneOneIsRefused) {
    const Player hans = join("hans");
    const Player grete = join("grete");
    const auto challenge =
        api.post("games/do/startgame", {{"opponent_id", std::to_string(grete.id)}}, hans.token);
    ASSERT_EQ(challenge.status, 200) << challenge.body;
    const std::string game = std::to_string(challenge.json()["game_id"].get<std::int64_t>());
    ASSERT_EQ(api.post("games/do/answergame", {{"game_id", game}, {"accept", "true"}}, grete.token)
                  .status,
              200);

    // The answers, signed once, before the round's questions were handed out: refused.
    const FormFields answers = ApiClient::sign({{"game_id", game},
                                                {"round_id", "1"},
                                                {"question1_answer", "1"},
                                                {"question2_answer", "2"},
                                                {"question3_answer", "3"}},
                                               service.signingTime());
    const auto early = api.post("rounds/do/answerround", answers, hans.token, false);
    EXPECT_EQ(early.status, 409) << early.body;
    EXPECT_EQ(early.json()["code"], 63) << early.body;
    EXPECT_EQ(service.snapshot("SELECT COUNT(*) FROM signed_requests WHERE path = "
                               "'apiv2/rounds/do/answerround'"),
              "0|\n");

    ASSERT_EQ(api.post("rounds/do/startround", {{"game_id", game}}, hans.token).status, 200);
    const auto again = api.post("rounds/do/answerround", answers, hans.token, false);
    EXPECT_EQ(again.status, 200) << again.body;
    const auto repeat = api.post("rounds/do/answerround", answers, hans.token, false);
    EXPECT_EQ(repeat.status, 403) << repeat.body;
    EXPECT_EQ(repeat.json()["code"], 10) << repeat.body;
}

}  // namespace
}  // namespace zanfolino::server::testing
