#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "http/websocket.h"
#include "push/push_hub.h"

namespace zanfolino::server {

// One device's push channel, seen from the service. The device speaks once, first:
//   {"type":"register"}                 a new device: the service hands out its token
//   {"type":"resume","token":"<token>"} a device that has one, after a restart or a lost channel
// and is answered {"type":"registered","token":"<token>"}. From then on only the service sends:
//   {"type":"push","payload":{"message":"…","customerProperty":23}}
// Anything else from the device closes the channel (policy violation); refusals close it with
// PushHub's codes. The hello is handed to the hub, which answers it with others in a batch.
class PushChannel final : public WebSocketHandler,
                          public std::enable_shared_from_this<PushChannel> {
public:
    PushChannel(PushHub& hub, const std::shared_ptr<WebSocketPeer>& peer, std::string address);

    // Only hands the hello on: it runs on the network thread.
    bool blocks() const override { return false; }
    void onText(const std::string& text) override;
    void onClosed() override;

    // The route of the channel: `<base>push/channel`.
    static WebSocketRoute route(PushHub& hub);

private:
    void answered(ChannelRefusal refusal, const std::string& token);
    void refuse(std::uint16_t code, const char* reason);

    PushHub& hub_;
    const std::weak_ptr<WebSocketPeer> peer_;  // the peer owns this handler
    const WebSocketPeer* const identity_;
    const std::string address_;
    bool spoken_ = false;  // on the network thread only
    // The hub answers on its thread while the connection may end on a network thread.
    std::mutex mutex_;
    std::string tokenHash_;  // once established
    bool closed_ = false;
};

}  // namespace zanfolino::server
