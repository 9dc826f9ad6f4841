// The push channel end to end: devices open it over TLS, logins bind them to players, and the
// duel events reach every open channel of the player they are meant for.
#include <gtest/gtest.h>

#include <regex>
#include <thread>

#include "common/crypto.h"
#include "push/push_hub.h"
#include "push/push_notifier.h"
#include "service.h"
#include "test_service.h"
#include "websocket_client.h"

namespace zanfolino::server::testing {
namespace {

constexpr const char* kRegister = R"({"type":"register"})";

std::string resumeHello(const std::string& token) {
    return nlohmann::json{{"type", "resume"}, {"token", token}}.dump();
}

struct Player {
    std::int64_t id = 0;
    std::string accessToken;
};

// One device of the test: its channel and the token the service gave it.
struct Device {
    std::unique_ptr<WebSocketClient> channel;
    std::string token;
};

class PushTest : public ::testing::Test {
protected:
    explicit PushTest(const std::function<void(ServerConfig&)>& adjust = nullptr)
        : service(true, adjust), api(service) {}

    std::unique_ptr<WebSocketClient> connect() {
        return std::make_unique<WebSocketClient>(service.port(), TestCertificates::get().ca);
    }

    Device registerDevice() {
        Device device{connect(), {}};
        device.channel->send(kRegister);
        const auto answer = nlohmann::json::parse(device.channel->next().value());
        EXPECT_EQ(answer["type"], "registered");
        device.token = answer["token"];
        return device;
    }

    // Opens a channel again with a device's token; the service's answer, or none when closed.
    std::optional<std::string> resume(Device& device) {
        device.channel = connect();
        device.channel->send(resumeHello(device.token));
        return device.channel->next();
    }

    FormFields deviceWith(const std::string& token) {
        FormFields fields = deviceFields();
        fields["device_key"] = token;
        return fields;
    }

    Player registerPlayer(const std::string& name, const std::string& deviceKey = {}) {
        const auto r = api.registerPlayer(name, deviceKey, "1");
        return {r.json()["player_id"].get<std::int64_t>(), r.json()["access_token"]};
    }

    Player login(const std::string& name, const std::string& deviceKey) {
        FormFields fields = deviceWith(deviceKey);
        fields.insert({{"username", name}, {"password", "geheim1"}});
        const auto r = api.post("players/do/login", fields);
        EXPECT_EQ(r.status, 200) << r.body;
        return {r.json()["player_id"].get<std::int64_t>(), r.json()["access_token"]};
    }

    // A challenge from `from` to `to`, as the duel service reports it.
    void challenge(const Player& to, const std::string& fromName, std::int64_t fromId = 999) {
        notifier().challengeReceived(to.id, {fromId, fromName});
    }

    PushNotifier& notifier() { return service.service().pushNotifier(); }

    // A channel closed by the device leaves the hub when the service has seen the close.
    void waitForOpenChannels(std::size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (service.service().pushHub().openChannels() != count &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_EQ(service.service().pushHub().openChannels(), count);
    }

    // The payload of the next push on a channel.
    static nlohmann::json nextPush(WebSocketClient& channel) {
        const auto text = channel.next();
        if (!text) {
            ADD_FAILURE() << "closed with " << channel.closeCode();
            return {};
        }
        const auto frame = nlohmann::json::parse(*text);
        EXPECT_EQ(frame["type"], "push");
        return frame["payload"];
    }

    static std::string nextMessage(WebSocketClient& channel) {
        return nextPush(channel).value("message", "");
    }

    TestService service;
    ApiClient api;
};

TEST_F(PushTest, ATokenIsHandedOutAndKeptOnlyAsItsHash) {
    const Device device = registerDevice();
    EXPECT_TRUE(std::regex_match(device.token, std::regex("[A-Za-z0-9_-]{43}")));
    EXPECT_EQ(service.snapshot("SELECT token_hash, session_hash FROM push_devices"),
              sha256Hex(device.token) + "|NULL|\n");

    // The login that brings it binds the device; the session keeps no copy of the token.
    registerPlayer("Grete", device.token);
    EXPECT_EQ(service.snapshot("SELECT COUNT(*) FROM push_devices d JOIN sessions s ON "
                               "s.token_hash = d.session_hash"),
              "1|\n");
    EXPECT_EQ(service.snapshot("SELECT device_key FROM sessions"), "|\n");
}

TEST_F(PushTest, AChallengeReachesTheChallengedPlayerAsAnAlertPush) {
    Device device = registerDevice();
    const Player grete = registerPlayer("Grete", device.token);
    challenge(grete, "Hans");
    EXPECT_EQ(
        nextPush(*device.channel),
        (nlohmann::json{{"message", "Hans hat dich herausgefordert!"}, {"customerProperty", 23}}));
}

TEST_F(PushTest, EveryDuelEventHasItsTextAndCode) {
    Device device = registerDevice();
    const Player grete = registerPlayer("Grete", device.token);
    const PushActor hans{500, "Hans"};
    auto& n = notifier();
    n.challengeReceived(grete.id, hans);
    n.challengeAccepted(grete.id, hans);
    n.challengeDeclined(grete.id, hans);
    n.yourTurn(grete.id, hans);
    n.duelFinished(grete.id, hans, DuelOutcome::Won);
    n.duelFinished(grete.id, hans, DuelOutcome::Lost);
    n.duelFinished(grete.id, hans, DuelOutcome::Draw);
    n.opponentFound(grete.id, hans);
    const std::vector<std::pair<std::string, int>> expected = {
        {"Hans hat dich herausgefordert!", 23},
        {"Hans hat deine Herausforderung angenommen.", 24},
        {"Hans hat deine Herausforderung abgelehnt.", 25},
        {"Du bist dran im Duell gegen Hans.", 26},
        {"Du hast das Duell gegen Hans gewonnen!", 27},
        {"Du hast das Duell gegen Hans verloren.", 27},
        {"Das Duell gegen Hans endet unentschieden.", 27},
        {"Gegner gefunden: Hans spielt gegen dich.", 28},
    };
    for (const auto& [message, code] : expected) {
        const auto push = nextPush(*device.channel);
        EXPECT_EQ(push["message"], message);
        EXPECT_EQ(push["customerProperty"], code);
    }
}

// A push that must not arrive is followed by one that must: the first one to come is the
// second, since pushes go out in order.
TEST_F(PushTest, NoPushAboutTheirOwnActionNorForAnotherPlayer) {
    Device grete = registerDevice();
    const Player g = registerPlayer("Grete", grete.token);
    Device hans = registerDevice();
    const Player h = registerPlayer("Hans", hans.token);
    notifier().challengeReceived(g.id, {g.id, "Grete"});  // her own action
    challenge(h, "Grete", g.id);                          // for Hans only
    challenge(g, "Hans", h.id);
    EXPECT_EQ(nextMessage(*grete.channel), "Hans hat dich herausgefordert!");
    EXPECT_EQ(nextMessage(*hans.channel), "Grete hat dich herausgefordert!");
}

TEST_F(PushTest, EveryDeviceOfThePlayerGetsIt) {
    Device phone = registerDevice();
    Device desktop = registerDevice();
    const Player grete = registerPlayer("Grete", phone.token);
    login("Grete", desktop.token);
    challenge(grete, "Hans");
    EXPECT_EQ(nextMessage(*phone.channel), "Hans hat dich herausgefordert!");
    EXPECT_EQ(nextMessage(*desktop.channel), "Hans hat dich herausgefordert!");
}

TEST_F(PushTest, LogoutAndPasswordChangeUnbindTheDeviceALoginMovesIt) {
    Device device = registerDevice();
    const Player grete = registerPlayer("Grete", device.token);
    const Player hans = registerPlayer("Hans");

    ASSERT_EQ(api.post("players/do/logout", {}, grete.accessToken, false).status, 200);
    challenge(grete, "Otto");
    login("Grete", device.token);
    challenge(grete, "Anna");
    EXPECT_EQ(nextMessage(*device.channel), "Anna hat dich herausgefordert!");

    const Player again = login("Grete", device.token);
    const auto changed =
        api.post("players/do/changepassword",
                 {{"oldPassword", "geheim1"}, {"newPassword", "geheim1"}}, again.accessToken);
    ASSERT_EQ(changed.status, 200) << changed.body;
    challenge(grete, "Otto");
    // Hans logs in on the same device: it is his now, and Grete's pushes no longer come.
    login("Hans", device.token);
    challenge(grete, "Otto");
    challenge(hans, "Anna");
    EXPECT_EQ(nextMessage(*device.channel), "Anna hat dich herausgefordert!");
}

TEST_F(PushTest, ADeviceComesBackWithItsTokenAndMissesWhatCameMeanwhile) {
    Device device = registerDevice();
    const Player grete = registerPlayer("Grete", device.token);
    device.channel->close();
    waitForOpenChannels(0);
    challenge(grete, "Otto");  // nobody connected: dropped

    const auto answer = resume(device);
    ASSERT_TRUE(answer);
    EXPECT_EQ(nlohmann::json::parse(*answer),
              (nlohmann::json{{"type", "registered"}, {"token", device.token}}));
    challenge(grete, "Anna");
    EXPECT_EQ(nextMessage(*device.channel), "Anna hat dich herausgefordert!");

    // The same device again while its channel is open: the newer channel takes over.
    auto older = std::move(device.channel);
    ASSERT_TRUE(resume(device));
    EXPECT_FALSE(older->next());
    EXPECT_EQ(older->closeCode(), PushHub::kReplaced);
    challenge(grete, "Karl");
    EXPECT_EQ(nextMessage(*device.channel), "Karl hat dich herausgefordert!");
}

TEST_F(PushTest, UnknownTokensAreRefused) {
    for (const std::string& token : {std::string(43, 'A'), std::string("kurz"), std::string()}) {
        Device device{nullptr, token};
        EXPECT_FALSE(resume(device)) << token;
        EXPECT_EQ(device.channel->closeCode(), PushHub::kUnknownDevice) << token;
    }
}

TEST_F(PushTest, AChannelThatSaysAnythingButOneHelloIsClosed) {
    const std::vector<std::pair<std::string, std::uint16_t>> cases = {
        {"kein JSON", closecode::kPolicyViolation},
        {"[1,2,3]", closecode::kPolicyViolation},
        {R"({"type":"subscribe"})", closecode::kPolicyViolation},
        {R"({"type":"resume","token":42})", PushHub::kUnknownDevice},
        {std::string(5000, 'x'), 1009},  // over the message limit
    };
    for (const auto& [hello, code] : cases) {
        auto channel = connect();
        channel->send(hello);
        EXPECT_FALSE(channel->next()) << hello;
        EXPECT_EQ(channel->closeCode(), code) << hello;
    }
    auto binary = connect();
    binary->sendBinary(kRegister);
    EXPECT_FALSE(binary->next());
    EXPECT_EQ(binary->closeCode(), closecode::kUnsupportedData);

    // After the hello, the device has nothing more to say: a flood of messages ends the channel.
    Device device = registerDevice();
    for (int i = 0; i < 50; ++i) {
        device.channel->send(kRegister);
    }
    EXPECT_FALSE(device.channel->next());
    EXPECT_EQ(device.channel->closeCode(), closecode::kPolicyViolation);
}

TEST_F(PushTest, WithoutUpgradeThePathIsNoEndpoint) {
    EXPECT_EQ(api.raw("GET", "/push/channel").status, 404);
}

class PushLimitTest : public PushTest {
protected:
    PushLimitTest()
        : PushTest([](ServerConfig& c) {
              c.pushChannelsPerPlayer = 2;
              c.pushChannels = 4;
          }) {}
};

TEST_F(PushLimitTest, APlayerHasAtMostTheSetNumberOfChannels) {
    Device first = registerDevice();
    Device second = registerDevice();
    Device third = registerDevice();
    const Player grete = registerPlayer("Grete", first.token);
    login("Grete", second.token);
    // The third device's login takes Grete beyond two channels: that channel is closed...
    login("Grete", third.token);
    EXPECT_FALSE(third.channel->next());
    EXPECT_EQ(third.channel->closeCode(), PushHub::kTooManyChannels);
    // ...and coming back is refused while the other two are open.
    EXPECT_FALSE(resume(third));
    EXPECT_EQ(third.channel->closeCode(), PushHub::kTooManyChannels);

    first.channel->close();
    waitForOpenChannels(1);
    ASSERT_TRUE(resume(third).has_value());
    challenge(grete, "Hans");
    EXPECT_EQ(nextMessage(*third.channel), "Hans hat dich herausgefordert!");
    EXPECT_EQ(nextMessage(*second.channel), "Hans hat dich herausgefordert!");
}

TEST_F(PushLimitTest, AFullServiceRefusesNewChannels) {
    std::vector<Device> devices;
    for (int i = 0; i < 4; ++i) {
        devices.push_back(registerDevice());
    }
    auto fifth = connect();
    fifth->send(kRegister);
    EXPECT_FALSE(fifth->next());
    EXPECT_EQ(fifth->closeCode(), closecode::kTryAgainLater);
}

class PushConnectionTest : public PushTest {
protected:
    PushConnectionTest()
        : PushTest([](ServerConfig& c) { c.limits.maxConnectionsPerAddress = 2; }) {}
};

// A channel is a connection like any other, idle while it waits for pushes: a request beyond
// the cap of connections takes the oldest one's place, and the device comes back later.
TEST_F(PushConnectionTest, AChannelMakesRoomForARequestLikeAnIdleConnection) {
    Device older = registerDevice();
    Device newer = registerDevice();
    EXPECT_EQ(api.get("players/do/checkusername", {{"app_id", "2"}, {"username", "Grete"}}).status,
              200);
    EXPECT_FALSE(older.channel->next());
    waitForOpenChannels(1);
    EXPECT_EQ(service.service().pushHub().openChannels(), 1u);
}

}  // namespace
}  // namespace zanfolino::server::testing
