#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "storage/process_relay.h"

namespace zanfolino::server {

class PgConnection;

// The process relay over PostgreSQL's LISTEN/NOTIFY: every process on the database listens on one
// channel (named after the schema, so that schemas side by side keep apart) and publishes with
// pg_notify. Each message carries its process's random origin, so a process skips its own. The
// listening connection is a connection of its own, outside the storage's pool; when it is lost
// it is opened again (messages in between are missed).
class PgProcessRelay final : public ProcessRelay {
public:
    explicit PgProcessRelay(std::string conninfo);
    ~PgProcessRelay() override;

    void publish(const std::string& message) override;
    void listen(std::function<void(const std::string&)> receive) override;
    void stop() override;

private:
    void run(std::unique_ptr<PgConnection> connection);
    std::unique_ptr<PgConnection> openListening();

    const std::string conninfo_;
    const std::string origin_;
    std::string channel_;
    std::mutex publishing_;
    std::unique_ptr<PgConnection> publisher_;
    std::function<void(const std::string&)> receive_;
    std::atomic<bool> stopping_{false};
    int wake_[2] = {-1, -1};  // a pipe that ends the listener's wait
    std::thread listener_;
};

}  // namespace zanfolino::server
