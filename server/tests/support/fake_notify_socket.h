#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace zanfolino::server::testing {

// The socket systemd listens on for a service's state: a datagram socket bound to a path, whose
// messages a test reads.
class FakeNotifySocket {
public:
    explicit FakeNotifySocket(std::filesystem::path path) : path_(std::move(path)) {
        fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string text = path_.string();
        if (fd_ < 0 || text.size() >= sizeof address.sun_path) {
            throw std::runtime_error("notify socket");
        }
        std::memcpy(address.sun_path, text.data(), text.size());
        if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            throw std::runtime_error("bind " + text);
        }
    }
    ~FakeNotifySocket() {
        ::close(fd_);
        std::filesystem::remove(path_);
    }
    FakeNotifySocket(const FakeNotifySocket&) = delete;
    FakeNotifySocket& operator=(const FakeNotifySocket&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // The next message, waited for; empty when none came in time.
    std::string next(std::chrono::milliseconds timeout = std::chrono::seconds(30)) const {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(timeout.count())) != 1) {
            return {};
        }
        char buffer[4096];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
    }

private:
    std::filesystem::path path_;
    int fd_ = -1;
};

}  // namespace zanfolino::server::testing
