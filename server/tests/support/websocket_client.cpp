#include "websocket_client.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <stdexcept>

namespace zanfolino::server::testing {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

struct WebSocketClient::Impl {
    net::io_context ioc;
    ssl::context context{ssl::context::tls_client};
    std::unique_ptr<websocket::stream<beast::ssl_stream<beast::tcp_stream>>> ws;
    beast::flat_buffer buffer;
    bool closed = false;
    std::uint16_t code = 0;

    void runUntil(bool& done, std::chrono::milliseconds timeout) {
        ioc.restart();
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!done && std::chrono::steady_clock::now() < deadline) {
            ioc.run_one_until(deadline);
        }
        if (!done) {
            throw std::runtime_error("the service did not answer in time");
        }
    }
};

WebSocketClient::WebSocketClient(std::uint16_t port, const std::filesystem::path& caFile,
                                 const std::string& target)
    : impl_(std::make_unique<Impl>()) {
    impl_->context.set_verify_mode(ssl::verify_peer);
    impl_->context.load_verify_file(caFile.string());
    impl_->ws = std::make_unique<websocket::stream<beast::ssl_stream<beast::tcp_stream>>>(
        impl_->ioc, impl_->context);
    auto& ws = *impl_->ws;
    beast::get_lowest_layer(ws).connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
    ws.next_layer().set_verify_callback(ssl::host_name_verification("localhost"));
    static char kHost[] = "localhost";
    SSL_ctrl(ws.next_layer().native_handle(), SSL_CTRL_SET_TLSEXT_HOSTNAME,
             TLSEXT_NAMETYPE_host_name, kHost);
    ws.next_layer().handshake(ssl::stream_base::client);
    ws.handshake("localhost", target);
}

WebSocketClient::~WebSocketClient() = default;

void WebSocketClient::send(const std::string& text) {
    impl_->ws->text(true);
    impl_->ws->write(net::buffer(text));
}

void WebSocketClient::sendBinary(const std::string& bytes) {
    impl_->ws->binary(true);
    impl_->ws->write(net::buffer(bytes));
}

std::optional<std::string> WebSocketClient::next(std::chrono::milliseconds timeout) {
    if (impl_->closed) {
        return std::nullopt;
    }
    bool done = false;
    std::optional<std::string> text;
    impl_->ws->async_read(impl_->buffer, [&](beast::error_code ec, std::size_t) {
        done = true;
        if (ec) {
            impl_->closed = true;
            impl_->code = impl_->ws->reason().code;
            return;
        }
        text = beast::buffers_to_string(impl_->buffer.data());
        impl_->buffer.consume(impl_->buffer.size());
    });
    impl_->runUntil(done, timeout);
    return text;
}

std::uint16_t WebSocketClient::closeCode() const {
    return impl_->code;
}

bool WebSocketClient::closed() const {
    return impl_->closed;
}

void WebSocketClient::close() {
    if (impl_->closed) {
        return;
    }
    beast::error_code ec;
    impl_->ws->close(websocket::close_code::normal, ec);
    impl_->closed = true;
}

}  // namespace zanfolino::server::testing
