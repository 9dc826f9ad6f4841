#pragma once

#include <functional>
#include <string>

namespace zanfolino::server {

// Who sent a request, as far as the limits that count per network address need it, and whether
// that client is still waiting for the answer.
struct Caller {
    std::string address;         // the peer's IP address; empty in tests that call services
    std::function<bool()> gone;  // true once the client has closed its connection

    bool hasGone() const { return gone && gone(); }
};

}  // namespace zanfolino::server
