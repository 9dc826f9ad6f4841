#include "channel_player.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace zanfolino::server::testing {

using nlohmann::json;

std::unique_ptr<WebSocketClient> openChannel(const TestService& service) {
    return std::make_unique<WebSocketClient>(service.port(), TestCertificates::get().ca);
}

ChannelPlayer joinWithChannel(const TestService& channelAt, ApiClient& api,
                              const std::string& name) {
    ChannelPlayer p;
    p.name = name;
    p.channel = openChannel(channelAt);
    p.channel->send(R"({"type":"register"})");
    p.deviceToken = json::parse(p.channel->next().value())["token"];
    const auto r = api.registerPlayer(name, p.deviceToken);
    p.id = r.json()["player_id"];
    p.token = r.json()["access_token"];
    return p;
}

std::pair<int, std::string> nextPush(ChannelPlayer& p) {
    const auto frame = p.channel->next();
    if (!frame) {
        ADD_FAILURE() << p.name << "'s channel closed";
        return {};
    }
    const json payload = json::parse(*frame)["payload"];
    return {payload["customerProperty"], payload["message"]};
}

}  // namespace zanfolino::server::testing
