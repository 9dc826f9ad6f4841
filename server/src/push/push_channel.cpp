#include "push/push_channel.h"

#include <nlohmann/json.hpp>

#include "push/device_token.h"
#include "push/push_hub.h"

namespace zanfolino::server {

PushChannel::PushChannel(PushHub& hub, const std::shared_ptr<WebSocketPeer>& peer)
    : hub_(hub), peer_(peer), identity_(peer.get()) {}

WebSocketRoute PushChannel::route(PushHub& hub) {
    return [&hub](std::shared_ptr<WebSocketPeer> peer, const HttpRequest&) {
        return std::make_shared<PushChannel>(hub, peer);
    };
}

void PushChannel::onText(const std::string& text) {
    const auto peer = peer_.lock();
    if (!peer) {
        return;
    }
    const auto refuse = [&](std::uint16_t code, const char* reason) { peer->close(code, reason); };
    if (!tokenHash_.empty()) {
        refuse(closecode::kPolicyViolation, "the device speaks only once");
        return;
    }
    const auto hello = nlohmann::json::parse(text, nullptr, false);
    const auto field = [&](const char* name) -> std::string {
        if (!hello.is_object()) {
            return {};
        }
        const auto it = hello.find(name);
        return it != hello.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    const std::string type = field("type");
    if (type == "register") {
        const auto token = hub_.registerDevice(peer);
        if (!token) {
            refuse(closecode::kTryAgainLater, "too many channels");
            return;
        }
        established(*token);
    } else if (type == "resume") {
        const std::string token = field("token");
        switch (hub_.resume(token, peer)) {
            case ChannelRefusal::None:
                established(token);
                break;
            case ChannelRefusal::UnknownDevice:
                refuse(PushHub::kUnknownDevice, "unknown device");
                break;
            case ChannelRefusal::PlayerFull:
                refuse(PushHub::kTooManyChannels, "too many channels for this player");
                break;
            case ChannelRefusal::ServiceFull:
                refuse(closecode::kTryAgainLater, "too many channels");
                break;
        }
    } else {
        refuse(closecode::kPolicyViolation, "expected register or resume");
    }
}

void PushChannel::established(const std::string& token) {
    tokenHash_ = deviceTokenHash(token);
    if (const auto peer = peer_.lock()) {
        peer->send(nlohmann::json{{"type", "registered"}, {"token", token}}.dump());
    }
}

void PushChannel::onClosed() {
    if (!tokenHash_.empty()) {
        hub_.detach(tokenHash_, identity_);
    }
}

}  // namespace zanfolino::server
