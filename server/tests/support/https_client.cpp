#include "https_client.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <optional>

namespace zanfolino::server::testing {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

struct HttpsClient::Impl {
    Impl(std::uint16_t p, const std::filesystem::path& ca) : port(p), tls(!ca.empty()) {
        if (tls) {
            context.set_verify_mode(ssl::verify_peer);
            context.load_verify_file(ca.string());
        }
    }

    void connect() {
        disconnect();
        tcp::socket socket(ioc);
        socket.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
        if (tls) {
            tlsStream.emplace(std::move(socket), context);
            tlsStream->set_verify_callback(ssl::host_name_verification("localhost"));
            // SNI, spelled out: OpenSSL's macro for it uses a C cast.
            static char kHost[] = "localhost";
            SSL_ctrl(tlsStream->native_handle(), SSL_CTRL_SET_TLSEXT_HOSTNAME,
                     TLSEXT_NAMETYPE_host_name, kHost);
            tlsStream->handshake(ssl::stream_base::client);
        } else {
            plain.emplace(std::move(socket));
        }
    }

    void disconnect() {
        tlsStream.reset();
        plain.reset();
        buffer.clear();
    }

    bool connected() const { return tlsStream.has_value() || plain.has_value(); }

    template <class F>
    auto withStream(F&& f) {
        if (tlsStream) {
            return f(*tlsStream);
        }
        return f(*plain);
    }

    std::uint16_t port;
    bool tls;
    net::io_context ioc;
    ssl::context context{ssl::context::tls_client};
    std::optional<ssl::stream<tcp::socket>> tlsStream;
    std::optional<tcp::socket> plain;
    beast::flat_buffer buffer;
};

std::string ClientResponse::header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (beast::iequals(key, name)) {
            return value;
        }
    }
    return {};
}

HttpsClient::HttpsClient(std::uint16_t port, std::filesystem::path caFile)
    : impl_(std::make_unique<Impl>(port, caFile)) {}

HttpsClient::~HttpsClient() = default;

ClientResponse HttpsClient::request(
    const std::string& method, const std::string& target, const std::string& body,
    const std::string& contentType,
    const std::vector<std::pair<std::string, std::string>>& headers) {
    http::request<http::string_body> req;
    req.method_string(method);
    req.target(target);
    req.version(11);
    req.set(http::field::host, "localhost");
    req.set(http::field::accept, "application/json");
    if (!body.empty() || method == "POST") {
        req.set(http::field::content_type, contentType);
        req.body() = body;
    }
    for (const auto& [name, value] : headers) {
        req.set(name, value);
    }
    req.prepare_payload();

    // A connection the server has closed since the last answer is reopened once.
    for (int attempt = 0;; ++attempt) {
        const bool reused = impl_->connected();
        if (!reused) {
            impl_->connect();
        }
        try {
            http::response_parser<http::string_body> parser;
            parser.body_limit(16 * 1024 * 1024);
            if (method == "HEAD") {
                parser.skip(true);
            }
            impl_->withStream([&](auto& stream) {
                http::write(stream, req);
                http::read(stream, impl_->buffer, parser);
                return 0;
            });
            auto res = parser.release();
            ClientResponse out;
            out.status = static_cast<int>(res.result_int());
            out.contentType = std::string(res[http::field::content_type]);
            out.contentLength = std::string(res[http::field::content_length]);
            out.body = std::move(res.body());
            for (const auto& field : res) {
                out.headers.emplace_back(std::string(field.name_string()),
                                         std::string(field.value()));
            }
            if (!res.keep_alive()) {
                impl_->disconnect();
            }
            return out;
        } catch (const boost::system::system_error&) {
            impl_->disconnect();
            if (!reused || attempt > 0) {
                throw;
            }
        }
    }
}

}  // namespace zanfolino::server::testing
