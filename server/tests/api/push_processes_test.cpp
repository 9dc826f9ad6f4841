// Pushes between service processes on one PostgreSQL database: a player's device holds its
// channel in one process while the moves that concern him reach another. Two services in this
// test process stand for two processes (each has a relay of its own, and skips only its own).
#include <gtest/gtest.h>

#include "pg_test_server.h"
#include "push/push_hub.h"
#include "service.h"
#include "test_service.h"
#include "websocket_client.h"

namespace zanfolino::server::testing {
namespace {

using nlohmann::json;

// A player with the push channel of his device, open in one of the services.
struct Player {
    std::int64_t id = 0;
    std::string name;
    std::string accessToken;
    std::string deviceToken;
    std::unique_ptr<WebSocketClient> channel;
};

class PushAcrossProcesses : public ::testing::Test {
protected:
    void SetUp() override {
        if (testStorage() != StorageKind::Postgresql) {
            GTEST_SKIP() << "runs with the tests on PostgreSQL (server.api.pg.*)";
        }
        first = std::make_unique<TestService>();
        second = std::make_unique<TestService>(
            true, [&](ServerConfig& config) { config.pgUrl = first->config().pgUrl; });
        api1 = std::make_unique<ApiClient>(*first);
        api2 = std::make_unique<ApiClient>(*second);
    }

    static std::unique_ptr<WebSocketClient> channelTo(const TestService& service) {
        return std::make_unique<WebSocketClient>(service.port(), TestCertificates::get().ca);
    }

    // Registers a device with `channelAt` and the player with `api`, binding the device.
    Player join(const std::string& name, const TestService& channelAt, ApiClient& api) {
        Player p;
        p.name = name;
        p.channel = channelTo(channelAt);
        p.channel->send(R"({"type":"register"})");
        p.deviceToken = json::parse(p.channel->next().value())["token"];
        FormFields fields = deviceFields();
        fields.insert({{"avatar_id", "4"},
                       {"username", name},
                       {"email", name + "@example.de"},
                       {"password", "geheim1"}});
        fields["device_key"] = p.deviceToken;
        const auto r = api.post("players/do/register", fields);
        EXPECT_EQ(r.status, 200) << r.body;
        p.id = r.json()["player_id"];
        p.accessToken = r.json()["access_token"];
        return p;
    }

    // The next push on the player's channel, as (code, message).
    static std::pair<int, std::string> nextPush(Player& p) {
        const auto frame = p.channel->next();
        if (!frame) {
            ADD_FAILURE() << p.name << "'s channel closed";
            return {};
        }
        const json payload = json::parse(*frame)["payload"];
        return {payload["customerProperty"], payload["message"]};
    }

    std::unique_ptr<TestService> first;
    std::unique_ptr<TestService> second;
    std::unique_ptr<ApiClient> api1;
    std::unique_ptr<ApiClient> api2;
};

TEST_F(PushAcrossProcesses, AMoveInOneProcessReachesTheChannelInTheOther) {
    Player hans = join("Hans", *first, *api1);
    Player grete = join("Grete", *second, *api2);

    // Grete challenges Hans through the second service; Hans's channel is in the first.
    const auto started = api2->post("games/do/startgame",
                                    {{"opponent_id", std::to_string(hans.id)}}, grete.accessToken);
    ASSERT_EQ(started.status, 200) << started.body;
    EXPECT_EQ(nextPush(hans), (std::pair<int, std::string>{23, "Grete hat dich herausgefordert!"}));

    // Hans accepts through the second service as well; Grete's channel is there, his is not.
    const auto answered =
        api2->post("games/do/answergame",
                   {{"game_id", std::to_string(started.json()["game_id"].get<std::int64_t>())},
                    {"accept", "true"}},
                   hans.accessToken);
    ASSERT_EQ(answered.status, 200) << answered.body;
    EXPECT_EQ(nextPush(grete),
              (std::pair<int, std::string>{24, "Hans hat deine Herausforderung angenommen."}));

    // Pushes from the first service, where Grete has no channel, reach her once each and in
    // order; the second's own push after them comes next.
    for (const char* message : {"eins", "zwei", "drei"}) {
        first->service().pushHub().push(grete.id, {{"message", message}, {"customerProperty", 0}});
    }
    EXPECT_EQ(nextPush(grete).second, "eins");
    EXPECT_EQ(nextPush(grete).second, "zwei");
    EXPECT_EQ(nextPush(grete).second, "drei");
    second->service().pushHub().push(grete.id, {{"message", "Ende"}, {"customerProperty", 0}});
    EXPECT_EQ(nextPush(grete).second, "Ende") << "a push came twice";
}

TEST_F(PushAcrossProcesses, ADeviceBackInAnotherProcessHasItsOlderChannelClosed) {
    Player hans = join("Hans", *first, *api1);
    auto older = std::move(hans.channel);
    hans.channel = channelTo(*second);
    hans.channel->send(json{{"type", "resume"}, {"token", hans.deviceToken}}.dump());
    ASSERT_EQ(json::parse(hans.channel->next().value())["type"], "registered");

    EXPECT_EQ(older->next(), std::nullopt);
    EXPECT_EQ(older->closeCode(), PushHub::kReplaced);
    // Only the newer channel hears the pushes, whichever service sends them.
    first->service().pushHub().push(hans.id, {{"message", "hallo"}, {"customerProperty", 0}});
    EXPECT_EQ(nextPush(hans).second, "hallo");
}

}  // namespace
}  // namespace zanfolino::server::testing
