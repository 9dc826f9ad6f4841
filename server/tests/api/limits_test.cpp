// What anyone can write without limit is limited: the challenges a player sends and those his
// lists carry, and (below) the devices on the push channel. Over HTTPS against a running
// service, on a clock that moves only when a test says so.
#include <gtest/gtest.h>

#include "common/clock.h"
#include "fake_clock.h"
#include "test_service.h"

namespace zanfolino::server::testing {
namespace {

using nlohmann::json;

constexpr std::int64_t kMinute = 60 * 1000;

struct Player {
    std::int64_t id = 0;
    std::string token;
};

FormFields with(FormFields fields, const FormFields& more) {
    fields.insert(more.begin(), more.end());
    return fields;
}

class ChallengeLimitsTest : public ::testing::Test {
protected:
    ChallengeLimitsTest()
        : clock(SystemClock().nowMs()),
          service(
              true,
              [](ServerConfig& c) {
                  c.limits.openChallenges = 3;
                  c.limits.challengesPerHour = 5;
              },
              &clock),
          api(service) {}

    Player join(const std::string& name) {
        const auto r =
            api.post("players/do/register", with(deviceFields(), {{"avatar_id", "4"},
                                                                  {"username", name},
                                                                  {"email", name + "@example.de"},
                                                                  {"password", "geheim1"}}));
        EXPECT_EQ(r.status, 200) << r.body;
        const json answer = r.json();
        return {answer["player_id"].get<std::int64_t>(), answer["access_token"]};
    }

    std::vector<Player> players(const std::string& prefix, int count) {
        std::vector<Player> out;
        for (int i = 0; i < count; ++i) {
            out.push_back(join(prefix + std::to_string(i)));
        }
        return out;
    }

    ClientResponse challenge(const Player& from, const Player& to) {
        return api.post("games/do/startgame", {{"opponent_id", std::to_string(to.id)}}, from.token);
    }

    std::int64_t challenged(const Player& from, const Player& to) {
        const auto r = challenge(from, to);
        EXPECT_EQ(r.status, 200) << r.body;
        return r.json().value("game_id", std::int64_t{0});
    }

    ClientResponse answer(const Player& p, std::int64_t game, const char* accept) {
        return api.post("games/do/answergame",
                        {{"game_id", std::to_string(game)}, {"accept", accept}}, p.token);
    }

    FakeClock clock;
    TestService service;
    ApiClient api;
};

TEST_F(ChallengeLimitsTest, APlayerHasAtMostSoManyOpenChallengesAndSoManyAnHour) {
    const Player hans = join("hans");
    const auto others = players("grete", 8);
    std::vector<std::int64_t> games;
    for (int i = 0; i < 3; ++i) {
        games.push_back(challenged(hans, others[i]));
    }
    // A fourth open challenge is refused and changes nothing; a random search is no challenge.
    const std::string before = service.snapshot("SELECT id, phase FROM duels ORDER BY id");
    auto r = challenge(hans, others[3]);
    EXPECT_EQ(r.status, 409) << r.body;
    EXPECT_EQ(r.json()["code"], 80) << r.body;
    EXPECT_EQ(service.snapshot("SELECT id, phase FROM duels ORDER BY id"), before);
    EXPECT_EQ(api.post("games/do/startgame", {{"opponent_id", ""}}, hans.token).status, 200);

    // Answered challenges make room, accepted or declined; the hour's count stays.
    EXPECT_EQ(answer(others[0], games[0], "true").status, 200);
    EXPECT_EQ(answer(others[1], games[1], "false").status, 200);
    clock.advance(5 * kMinute);
    games.push_back(challenged(hans, others[3]));
    games.push_back(challenged(hans, others[4]));
    clock.advance(5 * kMinute);
    EXPECT_EQ(answer(others[2], games[2], "false").status, 200);
    EXPECT_EQ(answer(others[3], games[3], "false").status, 200);
    EXPECT_EQ(answer(others[4], games[4], "false").status, 200);

    // Five sent within the hour and none open: the sixth is refused, saying when the next may
    // go (when the first three are an hour old).
    r = challenge(hans, others[5]);
    EXPECT_EQ(r.status, 429) << r.body;
    EXPECT_EQ(r.json()["code"], 81) << r.body;
    EXPECT_EQ(r.json()["retry_after"], 50 * 60) << r.body;
    EXPECT_NE(r.json()["message"].get<std::string>().find("in 50 Minuten"), std::string::npos)
        << r.body;
    clock.advance(50 * kMinute - 1000);
    EXPECT_EQ(challenge(hans, others[5]).status, 429);
    // The hour slides: three fall out of it, the two sent five minutes later still count.
    clock.advance(1000);
    const std::int64_t sixth = challenged(hans, others[5]);
    challenged(hans, others[6]);
    challenged(hans, others[7]);
    EXPECT_EQ(answer(others[5], sixth, "false").status, 200);
    r = challenge(hans, others[5]);
    EXPECT_EQ(r.status, 429) << r.body;
    EXPECT_EQ(r.json()["retry_after"], 5 * 60) << r.body;
}

TEST_F(ChallengeLimitsTest, TheListsCarryTheNewestFiftyChallengesToAPlayer) {
    const Player hans = join("hans");
    const auto challengers = players("fan", 53);
    std::vector<std::int64_t> games;
    for (const Player& fan : challengers) {
        games.push_back(challenged(fan, hans));
        clock.advance(1000);
    }
    const json lists = api.get("games/get/activegames", {}, hans.token).json();
    ASSERT_EQ(lists["challenges"].size(), 50u);
    for (std::size_t i = 0; i < 50; ++i) {
        EXPECT_EQ(lists["challenges"][i]["game_id"], games[games.size() - 1 - i]) << i;
    }
    // The older ones are still there and can be answered; as the listed ones are answered,
    // older ones come into the list.
    EXPECT_EQ(answer(hans, games.back(), "false").status, 200);
    EXPECT_EQ(answer(hans, games[0], "true").status, 200);
    const json after = api.get("games/get/activegames", {}, hans.token).json();
    ASSERT_EQ(after["challenges"].size(), 50u);
    EXPECT_EQ(after["challenges"][49]["game_id"], games[2]);
    EXPECT_EQ(after["games"].size(), 1u);
}

}  // namespace
}  // namespace zanfolino::server::testing
