#include "storage/pg_process_relay.h"

#include <fcntl.h>
#include <libpq-fe.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <random>

#include "storage/pg_connection.h"

namespace zanfolino::server {

namespace {

std::string randomOrigin() {
    std::random_device random;
    char text[17];
    std::snprintf(text, sizeof text, "%08x%08x", random(), random());
    return text;
}

// One channel per schema: processes on the same tables hear each other, others do not.
std::string channelOf(PgConnection& db) {
    const std::string schema = db.exec("SELECT current_schema()").text(0, 0);
    return "zanfolino_relay_" + schema.substr(0, 40);
}

}  // namespace

PgProcessRelay::PgProcessRelay(std::string conninfo)
    : conninfo_(std::move(conninfo)), origin_(randomOrigin()) {
    publisher_ = std::make_unique<PgConnection>(conninfo_);
    channel_ = channelOf(*publisher_);
    if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw std::runtime_error("process relay: no pipe");
    }
}

PgProcessRelay::~PgProcessRelay() {
    stop();
    for (const int fd : wake_) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

void PgProcessRelay::stop() {
    stopping_ = true;
    if (wake_[1] >= 0) {
        [[maybe_unused]] const auto written = write(wake_[1], "x", 1);
    }
    if (listener_.joinable()) {
        listener_.join();
    }
}

void PgProcessRelay::publish(const std::string& message) {
    if (message.size() > kMaxMessage) {
        std::fprintf(stderr, "process relay: a message of %zu bytes is too long to relay\n",
                     message.size());
        return;
    }
    const std::lock_guard lock(publishing_);
    try {
        if (!publisher_ || !publisher_->healthy()) {
            publisher_ = std::make_unique<PgConnection>(conninfo_);
        }
        publisher_->exec("SELECT pg_notify($1, $2)",
                         PgParams().add(channel_).add(origin_ + " " + message));
    } catch (const std::exception& e) {
        // What is relayed is a hint (a push); the next message tries a fresh connection.
        std::fprintf(stderr, "process relay: %s\n", e.what());
        publisher_.reset();
    }
}

void PgProcessRelay::listen(std::function<void(const std::string&)> receive) {
    receive_ = std::move(receive);
    auto first = openListening();  // the first connection fails the start, later ones are retried
    listener_ = std::thread(
        [this, connection = std::move(first)]() mutable { run(std::move(connection)); });
}

std::unique_ptr<PgConnection> PgProcessRelay::openListening() {
    auto connection = std::make_unique<PgConnection>(conninfo_);
    char* quoted = PQescapeIdentifier(connection->handle(), channel_.c_str(), channel_.size());
    if (quoted == nullptr) {
        throw PgError("process relay: cannot quote the channel name", "");
    }
    const std::string listen = std::string("LISTEN ") + quoted;
    PQfreemem(quoted);
    connection->execute(listen.c_str());
    return connection;
}

void PgProcessRelay::run(std::unique_ptr<PgConnection> connection) {
    int pauseMs = 100;
    while (!stopping_) {
        if (!connection) {
            try {
                connection = openListening();
                pauseMs = 100;
            } catch (const std::exception& e) {
                std::fprintf(stderr, "process relay: %s\n", e.what());
                pollfd wake{wake_[0], POLLIN, 0};
                poll(&wake, 1, pauseMs);
                pauseMs = std::min(pauseMs * 2, 5000);
                continue;
            }
        }
        pollfd fds[2] = {{connection->socket(), POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 && errno != EINTR) {
            connection.reset();
            continue;
        }
        if (stopping_) {
            break;
        }
        for (const auto& [channel, payload] : connection->takeNotifications()) {
            const auto space = payload.find(' ');
            if (space == std::string::npos || payload.compare(0, space, origin_) == 0) {
                continue;  // our own, delivered here already
            }
            receive_(payload.substr(space + 1));
        }
        if (!connection->healthy()) {
            std::fprintf(stderr,
                         "process relay: the listening connection was lost; opening anew\n");
            connection.reset();
        }
    }
}

}  // namespace zanfolino::server
