// Pushes between service processes on one PostgreSQL database: a player's device holds its
// channel in one process while the moves that concern him reach another. Two services in this
// test process stand for two processes (each has a relay of its own, and skips only its own).
#include <gtest/gtest.h>

#include "channel_player.h"
#include "pg_test_server.h"
#include "push/push_hub.h"
#include "service.h"

namespace zanfolino::server::testing {
namespace {

using nlohmann::json;

// A player with the push channel of his device, open in one of the services.
using Player = ChannelPlayer;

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

    std::unique_ptr<TestService> first;
    std::unique_ptr<TestService> second;
    std::unique_ptr<ApiClient> api1;
    std::unique_ptr<ApiClient> api2;
};

TEST_F(PushAcrossProcesses, AMoveInOneProcessReachesTheChannelInTheOther) {
    Player hans = joinWithChannel(*first, *api1, "Hans");
    Player grete = joinWithChannel(*second, *api2, "Grete");

    // Grete challenges Hans through the second service; Hans's channel is in the first.
    const auto started =
        api2->post("games/do/startgame", {{"opponent_id", std::to_string(hans.id)}}, grete.token);
    ASSERT_EQ(started.status, 200) << started.body;
    EXPECT_EQ(nextPush(hans), (std::pair<int, std::string>{23, "Grete hat dich herausgefordert!"}));

    // Hans accepts through the second service as well; Grete's channel is there, his is not.
    const auto answered =
        api2->post("games/do/answergame",
                   {{"game_id", std::to_string(started.json()["game_id"].get<std::int64_t>())},
                    {"accept", "true"}},
                   hans.token);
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
    Player hans = joinWithChannel(*first, *api1, "Hans");
    auto older = std::move(hans.channel);
    hans.channel = openChannel(*second);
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
