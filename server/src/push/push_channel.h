#pragma once

#include <memory>
#include <string>

#include "http/websocket.h"

namespace zanfolino::server {

class PushHub;

// One device's push channel, seen from the service. The device speaks once, first:
//   {"type":"register"}                 a new device: the service hands out its token
//   {"type":"resume","token":"<token>"} a device that has one, after a restart or a lost channel
// and is answered {"type":"registered","token":"<token>"}. From then on only the service sends:
//   {"type":"push","payload":{"message":"…","customerProperty":23}}
// Anything else from the device closes the channel (policy violation); refusals close it with
// PushHub's codes.
class PushChannel final : public WebSocketHandler {
public:
    PushChannel(PushHub& hub, const std::shared_ptr<WebSocketPeer>& peer);

    void onText(const std::string& text) override;
    void onClosed() override;

    // The route of the channel: `<base>push/channel`.
    static WebSocketRoute route(PushHub& hub);

private:
    void established(const std::string& token);

    PushHub& hub_;
    std::weak_ptr<WebSocketPeer> peer_;  // the peer owns this handler
    const WebSocketPeer* identity_;
    std::string tokenHash_;  // once established
};

}  // namespace zanfolino::server
