#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace zanfolino::server {

// What one service process tells the other processes on the same storage, for what lives in a
// process and not in the database: the push channels are sockets of one process each. Messages
// are short texts (at most kMaxMessage bytes), delivered to every other process in the order
// they were published, at most once: a process that is down, or whose connection to the carrier
// is, misses them (as a device without an open channel misses its pushes).
class ProcessRelay {
public:
    static constexpr std::size_t kMaxMessage = 7000;

    virtual ~ProcessRelay() = default;

    // To every other process; a message longer than kMaxMessage is dropped, saying so on stderr.
    virtual void publish(const std::string& message) = 0;
    // From now on `receive` gets the messages of the other processes, on a thread of the relay.
    // Called once, before the first publish.
    virtual void listen(std::function<void(const std::string&)> receive) = 0;
    // Stops listening: once it returns, `receive` is not called again.
    virtual void stop() = 0;
};

// One process alone (SQLite): there is nobody to tell.
class NoProcessRelay final : public ProcessRelay {
public:
    void publish(const std::string&) override {}
    void listen(std::function<void(const std::string&)>) override {}
    void stop() override {}
};

}  // namespace zanfolino::server
