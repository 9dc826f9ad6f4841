#include "push/push_hub.h"

#include <algorithm>
#include <cstdio>

#include "push/device_token.h"

namespace zanfolino::server {

PushHub::PushHub(Storage& storage, const Clock& clock, PushLimits limits)
    : storage_(storage), clock_(clock), limits_(limits) {}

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
    std::vector<std::shared_ptr<WebSocketPeer>> channels;
    {
        const std::lock_guard lock(mutex_);
        for (const auto& device : devices) {
            const auto it = open_.find(device);
            if (it != open_.end()) {
                if (auto channel = it->second.lock()) {
                    channels.push_back(std::move(channel));
                }
            }
        }
    }
    if (channels.empty()) {
        return;
    }
    const std::string text = nlohmann::json{{"type", "push"}, {"payload", payload}}.dump();
    for (const auto& channel : channels) {
        channel->send(text);
    }
}

std::size_t PushHub::openChannels() const {
    const std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(
        open_.begin(), open_.end(), [](const auto& entry) { return !entry.second.expired(); }));
}

}  // namespace zanfolino::server
