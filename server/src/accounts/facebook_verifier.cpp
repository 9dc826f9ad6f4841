#include "accounts/facebook_verifier.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <thread>

#include "api/api_error.h"
#include "api/form.h"
#include "common/crypto.h"

namespace zanfolino::server {

std::optional<std::string> DevFacebookVerifier::userFor(const std::string& token) const {
    static const std::string kPrefix = "dev-";
    if (token.size() <= kPrefix.size() || token.size() > kPrefix.size() + 64 ||
        token.compare(0, kPrefix.size(), kPrefix) != 0) {
        return std::nullopt;
    }
    const std::string id = token.substr(kPrefix.size());
    for (const char c : id) {
        const bool alnum =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!alnum) {
            return std::nullopt;
        }
    }
    return id;
}

namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

// Facebook's answers are small; anything larger is not one.
constexpr std::size_t kAnswerLimit = std::size_t{64} * 1024;

// Facebook did not answer in time, or not as Facebook answers. The text is for the log and
// holds neither the token nor the secret.
struct Unreachable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Endpoint {
    bool tls = false;
    std::string host;
    std::string port;
    std::string path;  // ends in "/"
};

Endpoint parseBase(const std::string& url) {
    Endpoint e;
    std::string rest;
    if (url.rfind("https://", 0) == 0) {
        e.tls = true;
        rest = url.substr(8);
    } else if (url.rfind("http://", 0) == 0) {
        rest = url.substr(7);
    } else {
        throw std::invalid_argument("the Graph API URL must be http(s)");
    }
    const auto slash = rest.find('/');
    const std::string authority = rest.substr(0, slash);
    e.path = slash == std::string::npos ? "/" : rest.substr(slash);
    if (e.path.back() != '/') {
        e.path += '/';
    }
    const auto colon = authority.rfind(':');
    if (colon != std::string::npos && authority.find(']', colon) == std::string::npos) {
        e.host = authority.substr(0, colon);
        e.port = authority.substr(colon + 1);
    } else {
        e.host = authority;
        e.port = e.tls ? "443" : "80";
    }
    if (e.host.size() > 2 && e.host.front() == '[' && e.host.back() == ']') {
        e.host = e.host.substr(1, e.host.size() - 2);
    }
    if (e.host.empty() || e.port.empty()) {
        throw std::invalid_argument("the Graph API URL names no host");
    }
    return e;
}

struct Answer {
    int status = 0;
    nlohmann::json body;  // discarded when it is no JSON
};

// One GET on its own connection, every step within the deadline. Runs on the caller's thread:
// each step starts its operation and runs the private io_context until the operation ends or
// the deadline passes; past it, everything is cancelled and drained before the throw.
class GraphGet {
public:
    GraphGet(const Endpoint& endpoint, ssl::context& tls, Clock::time_point deadline)
        : endpoint_(endpoint), tls_(tls), deadline_(deadline) {}

    Answer run(const std::string& target) {
        const tcp::resolver::results_type addresses = resolve();
        if (endpoint_.tls) {
            beast::ssl_stream<beast::tcp_stream> stream(ioc_, tls_);
            // SNI, spelled out: OpenSSL's macro for it uses a C cast.
            SSL_ctrl(stream.native_handle(), SSL_CTRL_SET_TLSEXT_HOSTNAME,
                     TLSEXT_NAMETYPE_host_name, const_cast<char*>(endpoint_.host.c_str()));
            stream.set_verify_callback(ssl::host_name_verification(endpoint_.host));
            connect(beast::get_lowest_layer(stream), addresses);
            await([&](auto done) { stream.async_handshake(ssl::stream_base::client, done); },
                  [&] { beast::get_lowest_layer(stream).close(); });
            return exchange(stream, target);
        }
        beast::tcp_stream stream(ioc_);
        connect(stream, addresses);
        return exchange(stream, target);
    }

private:
    // The system's resolver cannot be cancelled, so it runs on a thread of its own, which is
    // left to finish alone when the deadline passes.
    tcp::resolver::results_type resolve() {
        struct Lookup {
            std::mutex mutex;
            std::condition_variable done;
            std::optional<beast::error_code> error;
            tcp::resolver::results_type addresses;
        };
        auto lookup = std::make_shared<Lookup>();
        std::thread([lookup, host = endpoint_.host, port = endpoint_.port] {
            net::io_context ioc;
            tcp::resolver resolver(ioc);
            beast::error_code error;
            auto addresses = resolver.resolve(host, port, error);
            const std::lock_guard lock(lookup->mutex);
            lookup->error = error;
            lookup->addresses = std::move(addresses);
            lookup->done.notify_one();
        }).detach();
        std::unique_lock lock(lookup->mutex);
        if (!lookup->done.wait_until(lock, deadline_, [&] { return lookup->error.has_value(); })) {
            throw Unreachable("no address within the time-out");
        }
        if (*lookup->error) {
            throw Unreachable(lookup->error->message());
        }
        return lookup->addresses;
    }

    void connect(beast::tcp_stream& stream, const tcp::resolver::results_type& addresses) {
        tcp::endpoint connected;
        await([&](auto done) { stream.async_connect(addresses, done); }, [&] { stream.close(); },
              connected);
    }

    template <class Stream>
    Answer exchange(Stream& stream, const std::string& target) {
        http::request<http::empty_body> request{http::verb::get, target, 11};
        request.set(http::field::host, endpoint_.host);
        request.set(http::field::user_agent, "zanfolino-server");
        request.set(http::field::accept, "application/json");
        const auto close = [&] { beast::get_lowest_layer(stream).close(); };
        std::size_t bytes = 0;
        await([&](auto done) { http::async_write(stream, request, done); }, close, bytes);
        beast::flat_buffer buffer;
        http::response_parser<http::string_body> parser;
        parser.body_limit(kAnswerLimit);
        await([&](auto done) { http::async_read(stream, buffer, parser, done); }, close, bytes);
        Answer answer;
        answer.status = static_cast<int>(parser.get().result_int());
        answer.body = nlohmann::json::parse(parser.get().body(), nullptr, false);
        return answer;
    }

    // Starts an operation and waits for its end within the deadline; `result` takes what the
    // operation hands over besides the error.
    template <class Start, class Cancel, class Result>
    void await(Start start, Cancel cancel, Result& result) {
        std::optional<beast::error_code> error;
        start([&](beast::error_code ec, Result value) {
            error = ec;
            result = std::move(value);
        });
        finish(error, cancel);
    }
    template <class Start, class Cancel>
    void await(Start start, Cancel cancel) {
        std::optional<beast::error_code> error;
        start([&](beast::error_code ec) { error = ec; });
        finish(error, cancel);
    }
    template <class Cancel>
    void finish(const std::optional<beast::error_code>& error, Cancel cancel) {
        ioc_.restart();
        ioc_.run_until(deadline_);
        if (!error) {
            cancel();
            ioc_.restart();
            ioc_.run();  // the cancelled operation's handler still refers to this frame
            throw Unreachable("no answer within the time-out");
        }
        if (*error) {
            throw Unreachable(error->message());
        }
    }

    net::io_context ioc_;
    const Endpoint& endpoint_;
    ssl::context& tls_;
    Clock::time_point deadline_;
};

std::string idText(const nlohmann::json& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_number_unsigned()) {
        return std::to_string(value.get<std::uint64_t>());
    }
    return {};
}

ApiError unreachable() {
    return ApiError(503, ErrorCode::FacebookUnreachable,
                    "Facebook ist gerade nicht erreichbar. Bitte versuche es später erneut.");
}

}  // namespace

struct GraphFacebookVerifier::Impl {
    GraphSettings settings;
    Endpoint endpoint;
    ssl::context tls{ssl::context::tls_client};

    Answer get(const std::string& path, const FormFields& query, Clock::time_point deadline) {
        GraphGet call(endpoint, tls, deadline);
        const Answer answer = call.run(endpoint.path + path + "?" + encodeForm(query));
        // Facebook's own trouble: the token may well be good.
        if (answer.status >= 500 || !answer.body.is_object()) {
            throw Unreachable(path + " answered " + std::to_string(answer.status));
        }
        return answer;
    }
};

GraphFacebookVerifier::GraphFacebookVerifier(GraphSettings settings)
    : impl_(std::make_unique<Impl>()) {
    if (settings.appId.empty() || settings.appSecret.empty()) {
        throw std::invalid_argument("Facebook sign-in needs the app's id and secret");
    }
    impl_->endpoint = parseBase(settings.baseUrl);
    impl_->settings = std::move(settings);
    impl_->tls.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                           ssl::context::no_sslv3 | ssl::context::no_tlsv1 |
                           ssl::context::no_tlsv1_1);
    impl_->tls.set_default_verify_paths();
    if (!impl_->settings.caFile.empty()) {
        impl_->tls.load_verify_file(impl_->settings.caFile.string());
    }
    impl_->tls.set_verify_mode(ssl::verify_peer);
}

GraphFacebookVerifier::~GraphFacebookVerifier() = default;

std::optional<std::string> GraphFacebookVerifier::userFor(const std::string& token) const {
    const GraphSettings& s = impl_->settings;
    const auto deadline = Clock::now() + s.timeout;
    try {
        // Whether the token is valid, issued to this app, and whose.
        const Answer debug = impl_->get(
            "debug_token", {{"input_token", token}, {"access_token", s.appId + "|" + s.appSecret}},
            deadline);
        if (debug.status != 200) {
            // Facebook refused the app's own id and secret: the service's setting, not the
            // player's token, is wrong.
            std::fprintf(stderr, "facebook: debug_token answered %d; check the app id and secret\n",
                         debug.status);
            throw ApiError(503, ErrorCode::FacebookUnavailable,
                           "Die Anmeldung über Facebook ist derzeit nicht möglich.");
        }
        const nlohmann::json data = debug.body.value("data", nlohmann::json());
        if (!data.is_object()) {
            throw Unreachable("debug_token answered no data");
        }
        const nlohmann::json valid = data.value("is_valid", nlohmann::json());
        const std::string userId = idText(data.value("user_id", nlohmann::json()));
        if (valid != true || idText(data.value("app_id", nlohmann::json())) != s.appId ||
            userId.empty()) {
            return std::nullopt;
        }
        // The token's own answer to whose it is; the proof ties the call to the app.
        const Answer me = impl_->get("me",
                                     {{"fields", "id"},
                                      {"access_token", token},
                                      {"appsecret_proof", hmacSha256Hex(s.appSecret, token)}},
                                     deadline);
        if (me.status != 200 || idText(me.body.value("id", nlohmann::json())) != userId) {
            return std::nullopt;
        }
        return userId;
    } catch (const Unreachable& e) {
        std::fprintf(stderr, "facebook: %s\n", e.what());
        throw unreachable();
    } catch (const std::system_error& e) {
        std::fprintf(stderr, "facebook: %s\n", e.what());
        throw unreachable();
    } catch (const nlohmann::json::exception&) {
        std::fprintf(stderr, "facebook: an answer of unexpected form\n");
        throw unreachable();
    }
}

}  // namespace zanfolino::server
