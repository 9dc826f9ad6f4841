#include "push/push_hub.h"

#include <algorithm>
#include <cstdio>

#include "common/service_counters.h"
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
    : storage_(storage), clock_(clock), limits_(limits), relay_(relay) {
    if (limits_.helloThread) {
        helloThread_ = std::thread([this] { answerHellos(); });
    }
}

PushHub::~PushHub() {
    stopHellos();
}

void PushHub::stopHellos() {
    {
        const std::lock_guard lock(hellosMutex_);
        stopping_ = true;
    }
    hellosWaiting_.notify_all();
    if (helloThread_.joinable() && helloThread_.get_id() != std::this_thread::get_id()) {
        helloThread_.join();
    }
}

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

void PushHub::hello(PushHello hello) {
    {
        const std::lock_guard lock(hellosMutex_);
        // More waiting than channels may open: a flood, not devices coming back.
        if (hellos_.size() < limits_.channels) {
            hellos_.push_back(std::move(hello));
            hellosWaiting_.notify_one();
            return;
        }
    }
    hello.answered(ChannelRefusal::ServiceFull, {});
}

void PushHub::answerHellos() {
    for (;;) {
        {
            std::unique_lock lock(hellosMutex_);
            hellosWaiting_.wait(lock, [&] { return stopping_ || !hellos_.empty(); });
            if (stopping_) {
                return;  // the channels close with the service
            }
        }
        answerWaitingHellos();
    }
}

std::size_t PushHub::answerWaitingHellos() {
    std::vector<PushHello> batch;
    std::vector<std::shared_ptr<WebSocketPeer>> channels;
    {
        const std::lock_guard lock(hellosMutex_);
        while (!hellos_.empty() && batch.size() < limits_.hellosPerBatch) {
            // A channel closed while its hello waited needs no answer and gets no device.
            if (auto channel = hellos_.front().channel.lock()) {
                channels.push_back(std::move(channel));
                batch.push_back(std::move(hellos_.front()));
            }
            hellos_.pop_front();
        }
    }
    if (batch.empty()) {
        return 0;
    }
    std::vector<Answer> answers;
    try {
        answers = store(batch);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "push hellos not answered: %s\n", e.what());
        answers.assign(batch.size(), Answer{ChannelRefusal::ServiceFull, {}, {}, {}});
    }
    for (std::size_t i = 0; i < batch.size(); ++i) {
        if (answers[i].refusal == ChannelRefusal::None) {
            open(batch[i], channels[i], answers[i]);
        }
        batch[i].answered(answers[i].refusal, answers[i].token);
    }
    return batch.size();
}

std::vector<PushHub::Answer> PushHub::store(const std::vector<PushHello>& hellos) {
    const std::int64_t now = clock_.nowMs();
    constexpr std::int64_t kHourMs = 60 * 60 * 1000;
    std::size_t openNow = 0;
    {
        const std::lock_guard lock(mutex_);
        openNow = open_.size();
    }
    std::vector<Answer> answers;
    storage_.transact([&](Tx& tx) {
        answers.assign(hellos.size(), Answer{});
        bool pruned = false;
        std::size_t opening = openNow;  // with the new devices of this batch
        for (std::size_t i = 0; i < hellos.size(); ++i) {
            const PushHello& hello = hellos[i];
            Answer& answer = answers[i];
            if (hello.token.empty()) {
                if (opening >= limits_.channels) {
                    answer.refusal = ChannelRefusal::ServiceFull;
                    continue;
                }
                if (!pruned) {
                    tx.pushDevices().pruneUnbound(now - limits_.unboundDeviceLifetimeMs);
                    pruned = true;
                }
                // Counted in this transaction, so the batch's own registrations count too.
                if (limits_.registrationsPerAddress > 0 &&
                    tx.pushDevices().unboundRegisteredFrom(hello.address, now - kHourMs + 1) >=
                        limits_.registrationsPerAddress) {
                    answer.refusal = ChannelRefusal::AddressFull;
                    continue;
                }
                answer.token = newDeviceToken();
                answer.hash = deviceTokenHash(answer.token);
                tx.pushDevices().add(answer.hash, hello.address, now);
                ++opening;
                continue;
            }
            if (!isDeviceToken(hello.token)) {
                answer.refusal = ChannelRefusal::UnknownDevice;
                continue;
            }
            answer.token = hello.token;
            answer.hash = deviceTokenHash(hello.token);
            if (!tx.pushDevices().touch(answer.hash, now)) {
                answer.refusal = ChannelRefusal::UnknownDevice;
                continue;
            }
            if (const auto account = tx.pushDevices().accountOf(answer.hash, now)) {
                answer.siblings = tx.pushDevices().boundTo(*account, now);
            }
        }
    });
    return answers;
}

void PushHub::open(const PushHello& hello, const std::shared_ptr<WebSocketPeer>& channel,
                   Answer& answer) {
    std::shared_ptr<WebSocketPeer> replaced;
    {
        const std::lock_guard lock(mutex_);
        const auto it = open_.find(answer.hash);
        const bool takesSlot = it == open_.end() || it->second.expired();
        if (takesSlot && open_.size() >= limits_.channels) {
            answer.refusal = ChannelRefusal::ServiceFull;
            return;
        }
        if (openChannelsOf(answer.siblings, answer.hash) >= limits_.channelsPerPlayer) {
            answer.refusal = ChannelRefusal::PlayerFull;
            return;
        }
        if (it != open_.end()) {
            replaced = it->second.lock();
        }
        open_[answer.hash] = channel;
    }
    if (replaced && replaced != channel) {
        replaced->close(kReplaced, "replaced by a newer channel of this device");
    }
    if (!hello.token.empty()) {
        relay_.publish(nlohmann::json{{"resumed", answer.hash}}.dump());
    }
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
        countUp(serviceCounters().pushesDropped);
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
        countUp(serviceCounters().pushesSent, channels.size());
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
