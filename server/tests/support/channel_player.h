#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "test_service.h"
#include "websocket_client.h"

namespace zanfolino::server::testing {

// A player signed up from a device whose push channel is open.
struct ChannelPlayer {
    std::int64_t id = 0;
    std::string name;
    std::string token;  // the access token
    std::string deviceToken;
    std::unique_ptr<WebSocketClient> channel;
};

// A push channel of a new device to `service`, not yet registered.
std::unique_ptr<WebSocketClient> openChannel(const TestService& service);

// Registers a device on a channel to `channelAt` and signs `name` up with `api`, binding the
// device to him.
ChannelPlayer joinWithChannel(const TestService& channelAt, ApiClient& api,
                              const std::string& name);

// The next push on the player's channel, as (code, message); a failure when it closed instead.
std::pair<int, std::string> nextPush(ChannelPlayer& p);

}  // namespace zanfolino::server::testing
