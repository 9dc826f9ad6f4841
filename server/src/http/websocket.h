#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "http/http_types.h"

namespace zanfolino::server {

// One open WebSocket connection as its handler sees it. Both calls may come from any thread;
// frames go out in the order they were sent, and a close waits until they are out.
class WebSocketPeer {
public:
    virtual ~WebSocketPeer() = default;
    virtual void send(std::string text) = 0;
    virtual void close(std::uint16_t code, std::string reason) = 0;
};

// What one connection does with the text messages it receives. onText runs on the worker pool,
// one call at a time per connection and in order (so it may use the storage), or, for a handler
// that does not block, on a network thread; onClosed comes last, once, however the connection
// ended, on a network thread (so it must not block).
class WebSocketHandler {
public:
    virtual ~WebSocketHandler() = default;
    // False: onText only hands the message on and returns at once, so it needs no worker (and
    // is never refused for want of one).
    virtual bool blocks() const { return true; }
    virtual void onText(const std::string& text) = 0;
    virtual void onClosed() = 0;
};

// Makes the handler of a connection accepted at a WebSocket route.
using WebSocketRoute = std::function<std::shared_ptr<WebSocketHandler>(
    std::shared_ptr<WebSocketPeer> peer, const HttpRequest& request)>;

// Close codes of RFC 6455 the service uses.
namespace closecode {
constexpr std::uint16_t kNormal = 1000;
constexpr std::uint16_t kGoingAway = 1001;
constexpr std::uint16_t kUnsupportedData = 1003;
constexpr std::uint16_t kPolicyViolation = 1008;
constexpr std::uint16_t kTryAgainLater = 1013;
}  // namespace closecode

}  // namespace zanfolino::server
