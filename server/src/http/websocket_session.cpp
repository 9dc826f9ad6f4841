#include "http/websocket_session.h"

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <deque>

namespace zanfolino::server {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;

namespace {

// A client speaks first; one that says nothing for this long is gone.
constexpr std::chrono::seconds kFirstMessageTimeout{15};
constexpr std::chrono::seconds kHandshakeTimeout{15};
// Without a message or an answered ping for this long the connection is dropped; pings go out
// at half of it, so idle channels stay open through routers that forget quiet connections.
constexpr std::chrono::seconds kIdleTimeout{60};
constexpr std::size_t kMessageLimit = 4096;
// Frames waiting for a client that does not read; beyond this it is dropped.
constexpr std::size_t kOutboxLimit = 256;

template <class Stream>
class WebSocketSession final : public WebSocketPeer,
                               public std::enable_shared_from_this<WebSocketSession<Stream>> {
public:
    WebSocketSession(Stream&& stream, WorkQueue& workers, ConnectionLease lease)
        : ws_(std::move(stream)),
          workers_(workers),
          lease_(lease),
          firstMessage_(ws_.get_executor()) {}

    ~WebSocketSession() override {
        if (lease_.registry != nullptr) {
            lease_.registry->remove(lease_.id);
        }
    }

    void run(http::request<http::string_body> upgrade, const WebSocketRoute& route,
             const HttpRequest& request) {
        beast::get_lowest_layer(ws_).expires_never();  // the WebSocket keeps its own time
        websocket::stream_base::timeout timeout{kHandshakeTimeout, kIdleTimeout, true};
        ws_.set_option(timeout);
        ws_.set_option(websocket::stream_base::decorator([](websocket::response_type& response) {
            response.set(http::field::server, "zanfolino");
        }));
        ws_.read_message_max(kMessageLimit);
        if (lease_.registry != nullptr) {
            // From now on the registry closes the WebSocket, not the HTTP session it came from.
            lease_.registry->setCloser(
                lease_.id, [weak = this->weak_from_this(), executor = ws_.get_executor()] {
                    net::post(executor, [weak] {
                        if (const auto self = weak.lock()) {
                            self->abort();
                        }
                    });
                });
            lease_.registry->idle(lease_.id, std::chrono::steady_clock::now());
        }
        handler_ = route(this->shared_from_this(), request);
        ws_.async_accept(upgrade, [self = this->shared_from_this()](beast::error_code ec) {
            self->onAccept(ec);
        });
    }

    void send(std::string text) override {
        net::post(ws_.get_executor(),
                  [self = this->shared_from_this(), text = std::move(text)]() mutable {
                      if (self->closeRequested_ || !self->open_) {
                          return;
                      }
                      if (self->outbox_.size() >= kOutboxLimit) {
                          self->abort();
                          return;
                      }
                      self->outbox_.push_back(std::move(text));
                      if (!self->writing_) {
                          self->writeNext();
                      }
                  });
    }

    void close(std::uint16_t code, std::string reason) override {
        net::post(ws_.get_executor(),
                  [self = this->shared_from_this(), code, reason = std::move(reason)]() mutable {
                      if (self->closeRequested_) {
                          return;
                      }
                      self->closeRequested_ = true;
                      self->closeReason_.code = code;
                      self->closeReason_.reason = reason.substr(0, 120);
                      if (!self->writing_) {
                          self->startClose();
                      }
                  });
    }

private:
    void onAccept(beast::error_code ec) {
        if (ec) {
            finish();
            return;
        }
        open_ = true;
        firstMessage_.expires_after(kFirstMessageTimeout);
        firstMessage_.async_wait([self = this->shared_from_this()](beast::error_code waitError) {
            if (!waitError && !self->heardFrom_) {
                self->abort();
            }
        });
        if (closeRequested_) {
            startClose();
        }
        read();
    }

    void read() {
        ws_.async_read(buffer_, [self = this->shared_from_this()](
                                    beast::error_code ec, std::size_t) { self->onRead(ec); });
    }

    void onRead(beast::error_code ec) {
        if (ec) {
            finish();
            return;
        }
        heardFrom_ = true;
        firstMessage_.cancel();
        if (closeRequested_) {
            buffer_.consume(buffer_.size());  // closing: what still comes is not delivered
            read();
            return;
        }
        if (!ws_.got_text()) {
            buffer_.consume(buffer_.size());
            close(closecode::kUnsupportedData, "text messages only");
            read();
            return;
        }
        std::string text = beast::buffers_to_string(buffer_.data());
        buffer_.consume(buffer_.size());
        if (!handler_->blocks()) {
            handler_->onText(text);
            read();
            return;
        }
        // The handler may block (storage): on the worker pool, and the next read only after it.
        auto self = this->shared_from_this();
        WorkQueue::Job job;
        job.run = [self, text = std::move(text)] {
            self->handler_->onText(text);
            net::post(self->ws_.get_executor(), [self] { self->read(); });
        };
        job.refuse = [self](const Refusal&) { self->busy(); };
        job.gone = [] { return false; };
        if (workers_.submit(std::move(job))) {
            busy();
        }
    }

    // The service has no time for the message: the device tries again later.
    void busy() {
        close(closecode::kTryAgainLater, "busy");
        net::post(ws_.get_executor(), [self = this->shared_from_this()] { self->read(); });
    }

    void writeNext() {
        if (outbox_.empty()) {
            writing_ = false;
            if (closeRequested_) {
                startClose();
            }
            return;
        }
        writing_ = true;
        ws_.text(true);
        ws_.async_write(net::buffer(outbox_.front()),
                        [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                            self->outbox_.pop_front();
                            if (ec) {
                                self->writing_ = false;
                                self->abort();
                                return;
                            }
                            self->writeNext();
                        });
    }

    void startClose() {
        if (closing_ || !open_) {
            return;
        }
        closing_ = true;
        outbox_.clear();
        // The read under way ends when the client answers the close (or the timeout hits).
        ws_.async_close(closeReason_, [self = this->shared_from_this()](beast::error_code) {});
    }

    // Drops the connection without a closing handshake; the read under way then fails.
    void abort() {
        closeRequested_ = true;
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().close(ignored);
    }

    void finish() {
        if (finished_) {
            return;
        }
        finished_ = true;
        open_ = false;
        firstMessage_.cancel();
        handler_->onClosed();
    }

    websocket::stream<Stream> ws_;
    WorkQueue& workers_;
    const ConnectionLease lease_;
    std::shared_ptr<WebSocketHandler> handler_;
    beast::flat_buffer buffer_;
    net::steady_timer firstMessage_;
    std::deque<std::string> outbox_;
    websocket::close_reason closeReason_;
    bool open_ = false;
    bool heardFrom_ = false;
    bool writing_ = false;
    bool closeRequested_ = false;
    bool closing_ = false;
    bool finished_ = false;
};

template <class Stream>
void start(Stream&& stream, http::request<http::string_body> upgrade, const WebSocketRoute& route,
           const HttpRequest& request, WorkQueue& workers, ConnectionLease lease) {
    auto session =
        std::make_shared<WebSocketSession<Stream>>(std::forward<Stream>(stream), workers, lease);
    session->run(std::move(upgrade), route, request);
}

}  // namespace

void acceptWebSocket(beast::tcp_stream stream, http::request<http::string_body> upgrade,
                     const WebSocketRoute& route, const HttpRequest& request, WorkQueue& workers,
                     ConnectionLease lease) {
    start(std::move(stream), std::move(upgrade), route, request, workers, lease);
}

void acceptWebSocket(beast::ssl_stream<beast::tcp_stream> stream,
                     http::request<http::string_body> upgrade, const WebSocketRoute& route,
                     const HttpRequest& request, WorkQueue& workers, ConnectionLease lease) {
    start(std::move(stream), std::move(upgrade), route, request, workers, lease);
}

}  // namespace zanfolino::server
