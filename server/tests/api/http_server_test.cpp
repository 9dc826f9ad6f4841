// The HTTP front on its own, with routes of the test's making: queues, connection limits and the
// shutdown, which the service's real routes cannot show at the moment a test needs.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "api/api_endpoint.h"
#include "http/http_server.h"
#include "http/router.h"
#include "raw_socket.h"

namespace zanfolino::server::testing {
namespace {

using namespace std::chrono_literals;

// Waits for a condition that another thread makes true; fails the test after 10 s.
bool eventually(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

// Routes that hold a request until the test lets it go, and count what ran.
class BareServer {
public:
    explicit BareServer(const std::function<void(HttpServerOptions&)>& adjust = nullptr) {
        router.refuseWith(&refusalAnswer);  // the refusals as the service answers them
        router.add(
            "hold",
            [this](const HttpRequest&) {
                ++held;
                released.wait();
                return HttpResponse::json(200, "{\"held\":true}");
            },
            Execution::Blocking);
        router.add(
            "count",
            [this](const HttpRequest&) {
                ++counted;
                return HttpResponse::json(200, "{\"counted\":true}");
            },
            Execution::Blocking);
        router.add(
            "inline", [](const HttpRequest&) { return HttpResponse::json(200, "{}"); },
            Execution::Inline);
        HttpServerOptions options;
        options.port = 0;
        options.networkThreads = 2;
        options.workerThreads = 1;
        if (adjust) {
            adjust(options);
        }
        server = std::make_unique<HttpServer>(options, router);
        port = server->start();
    }
    ~BareServer() {
        release();
        server->stop();
    }

    void release() {
        if (!releasedOnce.exchange(true)) {
            release_.set_value();
        }
    }

    static std::string get(const std::string& path, bool close = false) {
        return "GET /" + path + " HTTP/1.1\r\nHost: localhost\r\n" +
               (close ? "Connection: close\r\n" : "") + "\r\n";
    }

    Router router;
    std::promise<void> release_;
    std::shared_future<void> released = release_.get_future().share();
    std::atomic<bool> releasedOnce{false};
    std::atomic<int> held{0};
    std::atomic<int> counted{0};
    std::unique_ptr<HttpServer> server;
    std::uint16_t port = 0;
};

TEST(HttpServer, WorkOfAClientThatHasGoneIsNotDoneAndAFullQueueSaysWhenToComeBack) {
    BareServer s([](HttpServerOptions& o) { o.queueLimit = 1; });
    RawSocket holder(s.port);
    holder.send(BareServer::get("hold"));
    ASSERT_TRUE(eventually([&] { return s.held == 1; }));  // the only worker is taken

    RawSocket leaver(s.port);
    leaver.send(BareServer::get("count"));
    ASSERT_TRUE(eventually([&] { return s.server->waitingRequests() == 1; }));
    // The queue is full: the next one is told at once to come back later.
    const std::string refused = rawExchange(s.port, BareServer::get("count", true));
    EXPECT_NE(refused.find("HTTP/1.1 503"), std::string::npos) << refused;
    EXPECT_NE(refused.find("Retry-After: 5"), std::string::npos) << refused;
    EXPECT_NE(refused.find("\"code\":14"), std::string::npos) << refused;
    EXPECT_NE(refused.find("Bitte versuche es in 5 Sekunden noch einmal."), std::string::npos);

    leaver.close();  // gives up while waiting
    s.release();
    EXPECT_NE(holder.readUntil("}").find("200 OK"), std::string::npos);
    // The worker drops the leaver's request before the queue has room again.
    ASSERT_TRUE(eventually([&] { return s.server->waitingRequests() == 0; }));
    EXPECT_NE(rawExchange(s.port, BareServer::get("count", true)).find("200 OK"),
              std::string::npos);
    EXPECT_EQ(s.counted, 1);  // only the last one: the queued request of the leaver never ran
}

TEST(HttpServer, StoppingAnswersWhatIsInFlightAndClosesWhatIsIdle) {
    BareServer s;
    RawSocket idle(s.port);
    idle.send(BareServer::get("inline"));
    ASSERT_NE(idle.readUntil("}").find("200 OK"), std::string::npos);
    RawSocket holder(s.port);
    holder.send(BareServer::get("hold"));
    ASSERT_TRUE(eventually([&] { return s.held == 1; }));
    RawSocket queued(s.port);
    queued.send(BareServer::get("count"));
    ASSERT_TRUE(eventually([&] { return s.server->waitingRequests() == 1; }));

    std::thread stopper([&] { s.server->stop(); });
    EXPECT_TRUE(idle.closedByPeer());
    // Nothing new is served: refused, or closed before its request is read.
    EXPECT_EQ(rawExchange(s.port, BareServer::get("inline", true)).find("200 OK"),
              std::string::npos);
    s.release();
    const std::string held = holder.readToEnd();
    EXPECT_NE(held.find("200 OK"), std::string::npos) << held;
    EXPECT_NE(held.find("Connection: close"), std::string::npos) << held;
    const std::string counted = queued.readToEnd();
    EXPECT_NE(counted.find("200 OK"), std::string::npos) << counted;
    stopper.join();
    EXPECT_EQ(s.counted, 1);
}

TEST(HttpServer, StoppingAnswersWhatHasNotStartedByTheDrainBoundWithoutDoingIt) {
    BareServer s([](HttpServerOptions& o) { o.drainTimeout = std::chrono::seconds(0); });
    RawSocket holder(s.port);
    holder.send(BareServer::get("hold"));
    ASSERT_TRUE(eventually([&] { return s.held == 1; }));
    RawSocket queued(s.port);
    queued.send(BareServer::get("count"));
    ASSERT_TRUE(eventually([&] { return s.server->waitingRequests() == 1; }));

    std::thread stopper([&] { s.server->stop(); });
    // Once it takes no more connections, the drain bound is set: the bound has passed.
    ASSERT_TRUE(eventually([&] { return !RawSocket(s.port).connected(); }));
    s.release();
    EXPECT_NE(holder.readToEnd().find("200 OK"), std::string::npos);  // it had started
    const std::string refused = queued.readToEnd();
    EXPECT_NE(refused.find("503"), std::string::npos) << refused;
    EXPECT_NE(refused.find("\"code\":14"), std::string::npos) << refused;
    stopper.join();
    EXPECT_EQ(s.counted, 0);
}

}  // namespace
}  // namespace zanfolino::server::testing
