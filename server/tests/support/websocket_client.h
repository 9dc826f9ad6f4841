#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace zanfolino::server::testing {

// A WebSocket client for tests: connects over TLS (verified against the CA for "localhost"),
// sends text or binary messages and waits for the next one the service sends.
class WebSocketClient {
public:
    WebSocketClient(std::uint16_t port, const std::filesystem::path& caFile,
                    const std::string& target = "/push/channel");
    ~WebSocketClient();
    WebSocketClient(const WebSocketClient&) = delete;
    WebSocketClient& operator=(const WebSocketClient&) = delete;

    void send(const std::string& text);
    void sendBinary(const std::string& bytes);
    // The next text the service sends; none when the connection closed instead (closeCode()).
    // Throws when neither happens within the timeout.
    std::optional<std::string> next(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // The code of the service's close frame; 0 without one.
    std::uint16_t closeCode() const;
    bool closed() const;
    // Closes from this side and waits for the service's answer.
    void close();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace zanfolino::server::testing
