#include "service_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <regex>
#include <stdexcept>

namespace zanfolino::server::testing {

ServiceProcess::ServiceProcess(const std::string& flags) {
    int out[2];
    if (pipe(out) != 0) {
        throw std::runtime_error("pipe");
    }
    pid_ = fork();
    if (pid_ < 0) {
        throw std::runtime_error("fork");
    }
    if (pid_ == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(out[1], STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        const std::string command = std::string("exec ") + ZANFOLINO_SERVER_EXECUTABLE + flags;
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    reader_ = std::thread([this, fd = out[0]] {
        FILE* stream = fdopen(fd, "r");
        char text[2048];
        while (fgets(text, sizeof text, stream) != nullptr) {
            const std::lock_guard lock(mutex_);
            lines_.emplace_back(text);
            changed_.notify_all();
        }
        fclose(stream);
        const std::lock_guard lock(mutex_);
        ended_ = true;
        changed_.notify_all();
    });
}

ServiceProcess::~ServiceProcess() {
    stop();
    if (reader_.joinable()) {
        reader_.join();
    }
}

std::uint16_t ServiceProcess::port(std::chrono::seconds timeout) {
    const std::regex listening("^listening on https?://[^/]*:([0-9]+)/");
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until) {
        {
            const std::lock_guard lock(mutex_);
            for (const std::string& line : lines_) {
                std::smatch match;
                if (std::regex_search(line, match, listening)) {
                    return static_cast<std::uint16_t>(std::stoi(match[1].str()));
                }
            }
            if (ended_) {
                return 0;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
}

std::vector<std::string> ServiceProcess::lines() const {
    const std::lock_guard lock(mutex_);
    return lines_;
}

std::string ServiceProcess::line() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return read_ < lines_.size() || ended_; });
    return read_ < lines_.size() ? lines_[read_++] : std::string();
}

int ServiceProcess::count(const std::string& text) const {
    const std::lock_guard lock(mutex_);
    int n = 0;
    for (const std::string& line : lines_) {
        n += line.find(text) != std::string::npos ? 1 : 0;
    }
    return n;
}

void ServiceProcess::killHard() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        exitStatus();
    }
}

void ServiceProcess::signal(int number) {
    if (pid_ > 0) {
        kill(pid_, number);
    }
}

int ServiceProcess::stop() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
    }
    return exitStatus();
}

int ServiceProcess::exitStatus() {
    if (pid_ > 0) {
        waitpid(pid_, &status_, 0);
        pid_ = -1;
    }
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

}  // namespace zanfolino::server::testing
