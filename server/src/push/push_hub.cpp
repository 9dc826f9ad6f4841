#include "push/push_hub.h"

#include <algorithm>
#include <cstdio>

#include "push/device_token.h"

namespace zanfolino::server {

namespace {

// The relay's messages of the hub: {"push": player, "devices": [hash…], "payload": {…}}, where
// "devices" is left out when the list is too long to relay (the receiver reads it), and
// {"resumed": hash}.
std::string relayedPush(std::int64_t accountId, const std::vector<std::string>& devices,
                        const nlohmann::json& payload) {
    std::string message =
        nlohmann::json{{"push", accountId}, {"devices", devices}, {"payload", payload}}.dump();
    if (message.size() > ProcessRelay::kMaxMessage) {
        message = nlohmann::json{{"push", accountId}, {"payload", payload}}.dump();
    }
    return message;
}

}  // namespace

PushHub::PushHub(Storage& storage, const Clock& clock, PushLimits limits, ProcessRelay& relay)
    : storage_(storage), clock_(clock), limits_(limits), relay_(relay) {}

std::size_t PushHub::openChannelsOf(const std::vector<std::string>& devices,
                                    const std::string& except) const {
    return static_cast<std::size_t>(
        std::count_if(devices.begin(), devices.end(), [&](const auto& d) {
            if (d == except) {
                return false;
            }
            const auto it = open_.find(d);
            return it != open_.end() && !it->second.expired();
        }));
}

std::optional<std::string> PushHub::registerDevice(const std::shared_ptr<WebSocketPeer>& channel) {
    {
        const std::lock_guard lock(mutex_);
        if (open_.size() >= limits_.channels) {
            return std::nullopt;
        }
    }
    const std::string token = newDeviceToken();
    const std::string hash = deviceTokenHash(token);
    const std::int64_t now = clock_.nowMs();
    storage_.transact([&](Tx& tx) {
        tx.pushDevices().pruneUnbound(now - limits_.unboundDeviceLifetimeMs);
        tx.pushDevices().add(hash, now);
    });
    const std::lock_guard lock(mutex_);
    open_[hash] = channel;
    return token;
}

ChannelRefusal PushHub::resume(const std::string& token,
                               const std::shared_ptr<WebSocketPeer>& channel) {
    if (!isDeviceToken(token)) {
        return ChannelRefusal::UnknownDevice;
    }
    const std::string hash = deviceTokenHash(token);
    const std::int64_t now = clock_.nowMs();
    struct Found {
        bool known = false;
        std::vector<std::string> siblings;  // the devices of the same player
    };
    const Found found = storage_.transact([&](Tx& tx) {
        Found f;
        f.known = tx.pushDevices().touch(hash, now);
        if (f.known) {
            if (const auto account = tx.pushDevices().accountOf(hash, now)) {
                f.siblings = tx.pushDevices().boundTo(*account, now);
            }
        }
        return f;
    });
    if (!found.known) {
        return ChannelRefusal::UnknownDevice;
    }
    std::shared_ptr<WebSocketPeer> replaced;
    {
        const std::lock_guard lock(mutex_);
        const auto it = open_.find(hash);
        const bool takesSlot = it == open_.end() || it->second.expired();
        if (takesSlot && open_.size() >= limits_.channels) {
            return ChannelRefusal::ServiceFull;
        }
        if (openChannelsOf(found.siblings, hash) >= limits_.channelsPerPlayer) {
            return ChannelRefusal::PlayerFull;
        }
        if (it != open_.end()) {
            replaced = it->second.lock();
        }
        open_[hash] = channel;
    }
    if (replaced && replaced != channel) {
        replaced->close(kReplaced, "replaced by a newer channel of this device");
    }
    relay_.publish(nlohmann::json{{"resumed", hash}}.dump());
    return ChannelRefusal::None;
}

void PushHub::detach(const std::string& tokenHash, const WebSocketPeer* channel) {
    const std::lock_guard lock(mutex_);
    const auto it = open_.find(tokenHash);
    if (it == open_.end()) {
        return;
    }
    const auto current = it->second.lock();
    if (!current || current.get() == channel) {
        open_.erase(it);
    }
}

void PushHub::deviceBound(const std::string& tokenHash, std::int64_t accountId) {
    const std::int64_t now = clock_.nowMs();
    const auto devices =
        storage_.read([&](Tx& tx) { return tx.pushDevices().boundTo(accountId, now); });
    std::shared_ptr<WebSocketPeer> excess;
    {
        const std::lock_guard lock(mutex_);
        const auto it = open_.find(tokenHash);
        if (it == open_.end() || openChannelsOf(devices, tokenHash) < limits_.channelsPerPlayer) {
            return;
        }
        excess = it->second.lock();
        open_.erase(it);
    }
    if (excess) {
        excess->close(kTooManyChannels, "too many channels for this player");
    }
}

void PushHub::push(std::int64_t accountId, const nlohmann::json& payload) {
    const std::int64_t now = clock_.nowMs();
    std::vector<std::string> devices;
    try {
        devices = storage_.read([&](Tx& tx) { return tx.pushDevices().boundTo(accountId, now); });
    } catch (const std::exception& e) {
        // A push is a hint (the app reloads its lists when it starts): never the caller's fault.
        std::fprintf(stderr, "push to %lld not sent: %s\n", static_cast<long long>(accountId),
                     e.what());
        return;
    }
    const auto elsewhere = deliver(devices, payload);
    if (!elsewhere.empty()) {
        relay_.publish(relayedPush(accountId, elsewhere, payload));
    }
}

std::vector<std::string> PushHub::deliver(const std::vector<std::string>& devices,
                                          const nlohmann::json& payload) {
    std::vector<std::shared_ptr<WebSocketPeer>> channels;
    std::vector<std::string> without;
    {
        const std::lock_guard lock(mutex_);
        for (const auto& device : devices) {
            const auto it = open_.find(device);
            auto channel = it != open_.end() ? it->second.lock() : nullptr;
            if (channel) {
                channels.push_back(std::move(channel));
            } else {
                without.push_back(device);
            }
        }
    }
    if (!channels.empty()) {
        const std::string text = nlohmann::json{{"type", "push"}, {"payload", payload}}.dump();
        for (const auto& channel : channels) {
            channel->send(text);
        }
    }
    return without;
}

void PushHub::relayed(const std::string& message) {
    try {
        const auto m = nlohmann::json::parse(message);
        if (m.contains("resumed")) {
            // The device opened a channel in another process: the one here is older.
            std::shared_ptr<WebSocketPeer> older;
            {
                const std::lock_guard lock(mutex_);
                const auto it = open_.find(m["resumed"].get<std::string>());
                if (it != open_.end()) {
                    older = it->second.lock();
                    open_.erase(it);
                }
            }
            if (older) {
                older->close(kReplaced, "replaced by a newer channel of this device");
            }
            return;
        }
        const std::int64_t accountId = m.at("push").get<std::int64_t>();
        std::vector<std::string> devices;
        if (m.contains("devices")) {
            devices = m["devices"].get<std::vector<std::string>>();
        } else {
            const std::int64_t now = clock_.nowMs();
            devices =
                storage_.read([&](Tx& tx) { return tx.pushDevices().boundTo(accountId, now); });
        }
        deliver(devices, m.at("payload"));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "relayed push not delivered: %s\n", e.what());
    }
}

std::size_t PushHub::openChannels() const {
    const std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(
        open_.begin(), open_.end(), [](const auto& entry) { return !entry.second.expired(); }));
}

}  // namespace zanfolino::server
