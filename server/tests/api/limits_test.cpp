// What anyone can write without limit is limited: the challenges a player sends and those his
// lists carry, and (below) the devices on the push channel. Over HTTPS against a running
// service, on a clock that moves only when a test says so.
#include <gtest/gtest.h>

#include "clocked_service.h"
#include "push/push_hub.h"
#include "websocket_client.h"

namespace zanfolino::server::testing {
namespace {

using nlohmann::json;

constexpr std::int64_t kMinute = 60 * 1000;
constexpr std::int64_t kDay = 24 * 60 * kMinute;
constexpr const char* kRegister = R"({"type":"register"})";

struct Player {
    std::int64_t id = 0;
    std::string token;
};

class ChallengeLimitsTest : public ::testing::Test, protected ClockedService {
protected:
    ChallengeLimitsTest()
        : ClockedService([](ServerConfig& c) {
              c.limits.openChallenges = 3;
              c.limits.challengesPerHour = 5;
          }) {}

    Player join(const std::string& name) {
        const json answer = api.registerPlayer(name).json();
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

class PushDeviceLimitsTest : public ::testing::Test, protected ClockedService {
protected:
    PushDeviceLimitsTest()
        : ClockedService([](ServerConfig& c) { c.limits.pushRegistrationsPerAddress = 3; }) {}

    std::unique_ptr<WebSocketClient> connect() {
        return std::make_unique<WebSocketClient>(service.port(), TestCertificates::get().ca);
    }

    // The token of a new device; empty when its channel was closed instead.
    std::string registered(std::uint16_t* closeCode = nullptr) {
        auto channel = connect();
        channel->send(kRegister);
        const auto answer = channel->next();
        if (closeCode != nullptr) {
            *closeCode = channel->closeCode();
        }
        return answer ? nlohmann::json::parse(*answer).value("token", "") : std::string();
    }

    std::uint16_t resumed(const std::string& token) {
        auto channel = connect();
        channel->send(nlohmann::json{{"type", "resume"}, {"token", token}}.dump());
        return channel->next() ? 0 : channel->closeCode();
    }

    void bind(const std::string& name, const std::string& token) {
        api.registerPlayer(name, token, "1");
    }

    std::string devices() const { return service.snapshot("SELECT COUNT(*) FROM push_devices"); }
};

TEST_F(PushDeviceLimitsTest, AnAddressRegistersSoManyUnboundDevicesAnHour) {
    std::vector<std::string> tokens;
    for (int i = 0; i < 3; ++i) {
        tokens.push_back(registered());
        ASSERT_FALSE(tokens.back().empty());
    }
    std::uint16_t code = 0;
    EXPECT_EQ(registered(&code), "");
    EXPECT_EQ(code, PushHub::kTooManyDevices);
    EXPECT_EQ(devices(), "3|\n");
    // Known devices come back whatever the count.
    EXPECT_EQ(resumed(tokens[0]), 0);
    // A device a login has bound no longer counts: it belongs to a player.
    bind("hans", tokens[1]);
    EXPECT_FALSE(registered().empty());
    EXPECT_EQ(registered(), "");
    // An hour later the address may register again.
    clock.advance(60 * kMinute);
    EXPECT_FALSE(registered().empty());
}

TEST_F(PushDeviceLimitsTest, UnboundDevicesAreForgottenAfterADay) {
    const std::string unbound = registered();
    const std::string bound = registered();
    bind("hans", bound);
    clock.advance(kDay - 1000);
    EXPECT_EQ(resumed(unbound), 0);  // seen again: another day from now
    clock.advance(kDay + 1000);
    registered();  // registrations forget the devices gone for a day
    EXPECT_EQ(resumed(unbound), PushHub::kUnknownDevice);
    EXPECT_EQ(resumed(bound), 0);
}

// A restart brings every device back at once: their hellos are written in batches, not each
// on its own worker, so a full worker queue turns none of them away.
TEST(PushHelloStormTest, EveryDeviceComesBackWhenAllSayHelloAtOnce) {
    TestService service(true, [](ServerConfig& c) {
        c.limits.pushRegistrationsPerAddress = 0;
        c.limits.queueLimit = 2;
        c.workerThreads = 2;
    });
    constexpr int kDevices = 100;
    const auto connect = [&] {
        return std::make_unique<WebSocketClient>(service.port(), TestCertificates::get().ca);
    };
    std::vector<std::string> tokens;
    for (int i = 0; i < kDevices; ++i) {
        auto channel = connect();
        channel->send(kRegister);
        const auto answer = channel->next();
        ASSERT_TRUE(answer) << channel->closeCode();
        tokens.push_back(nlohmann::json::parse(*answer)["token"]);
    }
    std::vector<std::unique_ptr<WebSocketClient>> channels;
    for (int i = 0; i < kDevices; ++i) {
        channels.push_back(connect());
    }
    for (int i = 0; i < kDevices; ++i) {
        channels[i]->send(nlohmann::json{{"type", "resume"}, {"token", tokens[i]}}.dump());
    }
    int refused = 0;
    for (auto& channel : channels) {
        if (!channel->next()) {
            ++refused;
            EXPECT_EQ(channel->closeCode(), 0);
        }
    }
    EXPECT_EQ(refused, 0);
}

}  // namespace
}  // namespace zanfolino::server::testing
