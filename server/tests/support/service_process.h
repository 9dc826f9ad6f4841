#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zanfolino::server::testing {

// The built service executable with the given flags, its stdout and stderr collected line by
// line on a thread of its own, so that a test can read what it printed while it runs.
class ServiceProcess {
public:
    explicit ServiceProcess(const std::string& flags);
    ~ServiceProcess();
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    // The port of its "listening" line, waited for; 0 when it ended or took too long.
    std::uint16_t port(std::chrono::seconds timeout = std::chrono::seconds(30));
    // Every line so far.
    std::vector<std::string> lines() const;
    // The next line not read by this yet, waited for; empty once it ended.
    std::string line();
    // Lines so far that hold `text`.
    int count(const std::string& text) const;

    // SIGKILL: gone at once, nothing finished or flushed.
    void killHard();
    // Sends it the signal (SIGHUP: reload); it runs on.
    void signal(int number);
    // SIGTERM and the exit status.
    int stop();
    // Waits for it to end by itself; its exit status.
    int exitStatus();

private:
    pid_t pid_ = -1;
    int status_ = 0;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
    std::size_t read_ = 0;
    bool ended_ = false;
};

}  // namespace zanfolino::server::testing
