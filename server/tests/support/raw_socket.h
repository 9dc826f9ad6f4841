#pragma once

#include <cstdint>
#include <string>

namespace zanfolino::server::testing {

// A plain TCP connection to the service on this machine, for what a well-behaved client never
// sends: from a chosen loopback address (127.0.0.1 unless told), closed or left idle at will.
class RawSocket {
public:
    explicit RawSocket(std::uint16_t port, const std::string& from = "127.0.0.1");
    ~RawSocket();
    RawSocket(const RawSocket&) = delete;
    RawSocket& operator=(const RawSocket&) = delete;

    bool connected() const { return fd_ >= 0; }
    bool send(const std::string& bytes);
    // Reads until `end` has arrived or the connection ends; what arrived.
    std::string readUntil(const std::string& end);
    // Reads until the server closes the connection (or 10 s pass); what arrived.
    std::string readToEnd();
    // True when the server has closed the connection (waits up to waitMs, 10 s unless told).
    bool closedByPeer(int waitMs = 10'000);
    void close();

private:
    int fd_ = -1;
};

// One request and its answer on a fresh connection.
std::string rawExchange(std::uint16_t port, const std::string& request);

}  // namespace zanfolino::server::testing
