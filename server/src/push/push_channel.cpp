#include "push/push_channel.h"

#include <nlohmann/json.hpp>

#include "push/device_token.h"

namespace zanfolino::server {

PushChannel::PushChannel(PushHub& hub, const std::shared_ptr<WebSocketPeer>& peer,
                         std::string address)
    : hub_(hub), peer_(peer), identity_(peer.get()), address_(std::move(address)) {}

WebSocketRoute PushChannel::route(PushHub& hub) {
    return [&hub](const std::shared_ptr<WebSocketPeer>& peer, const HttpRequest& request) {
        return std::make_shared<PushChannel>(hub, peer, request.remoteAddress);
    };
}

void PushChannel::refuse(std::uint16_t code, const char* reason) {
    if (const auto peer = peer_.lock()) {
        peer->close(code, reason);
    }
}

void PushChannel::onText(const std::string& text) {
    if (spoken_) {
        refuse(closecode::kPolicyViolation, "the device speaks only once");
        return;
    }
    spoken_ = true;
    const auto hello = nlohmann::json::parse(text, nullptr, false);
    const auto field = [&](const char* name) -> std::string {
        if (!hello.is_object()) {
            return {};
        }
        const auto it = hello.find(name);
        return it != hello.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    const std::string type = field("type");
    if (type != "register" && type != "resume") {
        refuse(closecode::kPolicyViolation, "expected register or resume");
        return;
    }
    std::string token;
    if (type == "resume") {
        token = field("token");
        if (token.empty()) {
            refuse(PushHub::kUnknownDevice, "unknown device");
            return;
        }
    }
    hub_.hello({std::move(token), address_, peer_,
                [self = shared_from_this()](ChannelRefusal refusal, const std::string& t) {
                    self->answered(refusal, t);
                }});
}

void PushChannel::answered(ChannelRefusal refusal, const std::string& token) {
    switch (refusal) {
        case ChannelRefusal::None:
            break;
        case ChannelRefusal::UnknownDevice:
            refuse(PushHub::kUnknownDevice, "unknown device");
            return;
        case ChannelRefusal::PlayerFull:
            refuse(PushHub::kTooManyChannels, "too many channels for this player");
            return;
        case ChannelRefusal::ServiceFull:
            refuse(closecode::kTryAgainLater, "too many channels");
            return;
        case ChannelRefusal::AddressFull:
            refuse(PushHub::kTooManyDevices, "too many new devices from this address");
            return;
    }
    const std::string hash = deviceTokenHash(token);
    bool ended = false;
    {
        const std::lock_guard lock(mutex_);
        ended = closed_;
        if (!ended) {
            tokenHash_ = hash;
        }
    }
    if (ended) {
        hub_.detach(hash, identity_);  // it ended while the hub answered
        return;
    }
    if (const auto peer = peer_.lock()) {
        peer->send(nlohmann::json{{"type", "registered"}, {"token", token}}.dump());
    }
}

void PushChannel::onClosed() {
    std::string hash;
    {
        const std::lock_guard lock(mutex_);
        closed_ = true;
        hash = tokenHash_;
    }
    if (!hash.empty()) {
        hub_.detach(hash, identity_);
    }
}

}  // namespace zanfolino::server
