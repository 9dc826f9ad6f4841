#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/clock.h"
#include "http/websocket.h"
#include "storage/process_relay.h"
#include "storage/storage.h"

namespace zanfolino::server {

struct PushLimits {
    std::size_t channelsPerPlayer = 5;  // open channels of one player's devices
    std::size_t channels = 10000;       // open channels of the whole service
    // A device that no login has bound is forgotten after this long without coming back.
    std::int64_t unboundDeviceLifetimeMs = 24LL * 60 * 60 * 1000;
    // New devices one network address may register within an hour while no login has bound
    // them; 0: no limit.
    std::int64_t registrationsPerAddress = 20;
    // Hellos answered in one storage transaction.
    std::size_t hellosPerBatch = 256;
    // False: no thread of its own answers the hellos; answerWaitingHellos() does (tests).
    bool helloThread = true;
};

enum class ChannelRefusal {
    None,
    UnknownDevice,  // the token was never handed out here (or the device was forgotten)
    PlayerFull,     // the player's devices already hold channelsPerPlayer channels
    ServiceFull,    // the service holds `channels` channels (or cannot answer now)
    AddressFull,    // the address registered registrationsPerAddress unbound devices this hour
};

// A device's first message on its channel, waiting to be answered.
struct PushHello {
    std::string token;    // the device's token to resume with; empty: a new device registers
    std::string address;  // the network address the channel comes from
    std::weak_ptr<WebSocketPeer> channel;
    // Called once, on the hub's thread, unless the channel is gone by then: the refusal, or
    // None with the token the device has now.
    std::function<void(ChannelRefusal, const std::string& token)> answered;
};

// The open push channels of this process, one per device, and the delivery of pushes to them. A
// device is known by its token (handed out once, kept as a hash); which player it belongs to is
// read from the storage at delivery, so logins, logouts and expired sessions take effect at once.
// Where several service processes share the storage, a device's channel may be open in another
// process: a push for a device without a channel here goes through the relay to the others, and
// a device coming back here has the others close its older channel. The limits hold per process.
class PushHub {
public:
    // `relay`: how this process reaches the others on the same storage; its messages for the hub
    // are handed to relayed().
    PushHub(Storage& storage, const Clock& clock, PushLimits limits, ProcessRelay& relay);
    ~PushHub();
    PushHub(const PushHub&) = delete;
    PushHub& operator=(const PushHub&) = delete;

    // A device's hello, answered soon on the hub's thread and never refused for want of time:
    // after a restart every device comes back at once, and the hellos waiting then are written
    // together, in one transaction per batch. A register keeps the new device's token and
    // takes the channel as the device's; a resume of a known device takes the channel as its
    // new one, replacing an older one. Does not block.
    void hello(PushHello hello);
    // Answers the hellos waiting now, at most one batch; how many.
    std::size_t answerWaitingHellos();
    // No more hellos are answered (the service stops); returns once the hub's thread has ended.
    void stopHellos();
    // The channel ended; a newer channel of the same device stays.
    void detach(const std::string& tokenHash, const WebSocketPeer* channel);

    // A login or registration bound the device to a session of the account: the channel that
    // takes the player beyond the limit is closed.
    void deviceBound(const std::string& tokenHash, std::int64_t accountId);

    // Sends the payload to every open channel of the devices bound to the player now; a device
    // without an open channel misses it. Reads the storage, so never inside a transaction; the
    // frames go out in the order of the calls, and the call does not wait for them.
    void push(std::int64_t accountId, const nlohmann::json& payload);
    // The channels open now.
    std::size_t openChannels() const;

    // A message of the hub of another process (from the relay): a push for devices whose
    // channel may be open here, or a device that came back there.
    void relayed(const std::string& message);

    // The close codes a channel ends with, beyond RFC 6455's own.
    static constexpr std::uint16_t kUnknownDevice = 4401;
    static constexpr std::uint16_t kReplaced = 4409;
    static constexpr std::uint16_t kTooManyChannels = 4429;
    static constexpr std::uint16_t kTooManyDevices = 4430;

private:
    struct Answer {
        ChannelRefusal refusal = ChannelRefusal::None;
        std::string token;
        std::string hash;
        std::vector<std::string> siblings;  // a resumed device's player's devices
    };
    // The storage's part of a batch of hellos, one transaction.
    std::vector<Answer> store(const std::vector<PushHello>& hellos);
    // The channel's part: the limits of open channels, the replaced older channel.
    void open(const PushHello& hello, const std::shared_ptr<WebSocketPeer>& channel,
              Answer& answer);
    void answerHellos();  // the hello thread

    // Sends to the devices' open channels here; the devices that have none.
    std::vector<std::string> deliver(const std::vector<std::string>& devices,
                                     const nlohmann::json& payload);
    std::size_t openChannelsOf(const std::vector<std::string>& devices,
                               const std::string& except) const;  // with mutex_ held

    Storage& storage_;
    const Clock& clock_;
    const PushLimits limits_;
    ProcessRelay& relay_;
    mutable std::mutex mutex_;
    std::map<std::string, std::weak_ptr<WebSocketPeer>> open_;  // by token hash

    std::mutex hellosMutex_;
    std::condition_variable hellosWaiting_;
    std::deque<PushHello> hellos_;
    bool stopping_ = false;
    std::thread helloThread_;  // last: started once the rest is there
};

}  // namespace zanfolino::server
