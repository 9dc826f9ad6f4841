#include "test_service.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

#include "api/signature.h"
#include "common/clock.h"
#include "fake_clock.h"
#include "http/http_server.h"
#include "pg_test_server.h"
#include "service.h"

namespace zanfolino::server::testing {

namespace {

void run(const std::string& command) {
    if (std::system(command.c_str()) != 0) {
        throw std::runtime_error("failed: " + command);
    }
}

std::int64_t nowMs() {
    return SystemClock().nowMs();
}

// The PostgreSQL half of the suite is skipped as a whole, with the reason, where PostgreSQL is
// not installed.
class PostgresqlEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (testStorage() != StorageKind::Postgresql) {
            return;
        }
        if (const auto reason = PgTestServer::unavailable()) {
            GTEST_SKIP() << *reason;
        }
    }
};

[[maybe_unused]] const auto* const kPostgresqlEnvironment =
    ::testing::AddGlobalTestEnvironment(new PostgresqlEnvironment);

}  // namespace

const TestCertificates& TestCertificates::get() {
    static TempDir dir;
    static const TestCertificates certificates = [] {
        const std::string d = dir.path().string();
        const std::string quiet = " 2>/dev/null";
        run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
            "-subj '/CN=zanfolino test CA' -keyout " +
            d + "/ca.key -out " + d +
            "/ca.pem "
            "-addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign" +
            quiet);
        run("openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes "
            "-subj /CN=localhost -keyout " +
            d + "/server.key -out " + d + "/server.csr" + quiet);
        run("printf 'subjectAltName=DNS:localhost,IP:127.0.0.1\\nextendedKeyUsage=serverAuth\\n' "
            "> " +
            d + "/server.ext");
        run("openssl x509 -req -in " + d + "/server.csr -CA " + d + "/ca.pem -CAkey " + d +
            "/ca.key -CAcreateserial -days 2 -extfile " + d + "/server.ext -out " + d +
            "/server.pem" + quiet);
        return TestCertificates{dir.path() / "ca.pem", dir.path() / "server.pem",
                                dir.path() / "server.key"};
    }();
    return certificates;
}

TestService::TestService(bool tls, const std::function<void(ServerConfig&)>& adjust,
                         const Clock* clock)
    : ownClock_(clock ? nullptr : std::make_unique<SystemClock>()),
      clock_(clock ? clock : ownClock_.get()) {
    config_.listen = "127.0.0.1";
    config_.port = 0;
    config_.appSecret = kTestSecret;
    config_.database = dir_ / "service.db";
    config_.outboxDir = dir_ / "outbox";
    config_.baseUrl = tls ? "https://localhost/" : "http://localhost/";
    config_.facebookDevTokens = true;
    config_.argon2Ops = 1;
    config_.argon2MemKiB = 64;
    // Computer players only where a test asks for them: they would join its searches.
    config_.bots.count = 0;
    config_.bots.tickMs = 20;
    if (testStorage() == StorageKind::Postgresql) {
        config_.storage = StorageKind::Postgresql;
        config_.pgUrl = PgTestServer::get().database();
        config_.pgConnections = 4;
    }
    if (tls) {
        config_.certFile = TestCertificates::get().cert;
        config_.keyFile = TestCertificates::get().key;
    }
    if (adjust) {
        adjust(config_);
    }
    service_ = std::make_unique<Service>(config_, *clock_);
    HttpServerOptions options = service_->httpOptions(config_);
    options.port = 0;
    options.networkThreads = 2;
    options.workerThreads = 2;
    server_ = std::make_unique<HttpServer>(options, service_->router());
    port_ = server_->start();
}

TestService::~TestService() {
    server_->stop();
}

std::int64_t TestService::signingTime() const {
    if (ownClock_) {
        return 0;
    }
    std::int64_t previous = lastSigned_.load();
    std::int64_t next = 0;
    do {
        next = std::max(clock_->nowMs(), previous + 1);
    } while (!lastSigned_.compare_exchange_weak(previous, next));
    return next;
}

std::unique_ptr<HttpsClient> TestService::client() const {
    return std::make_unique<HttpsClient>(
        port_, config_.useTls() ? TestCertificates::get().ca : std::filesystem::path());
}

std::string TestService::snapshot(const std::string& sql) const {
    if (config_.storage == StorageKind::Postgresql) {
        return PgTestServer::get().query(config_.pgUrl, sql);
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(config_.database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot open the test database");
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("bad snapshot query");
    }
    std::string out;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            const auto* text = sqlite3_column_text(stmt, i);
            out += text ? reinterpret_cast<const char*>(text) : "NULL";
            out += '|';
        }
        out += '\n';
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
}

FormFields ApiClient::sign(FormFields fields, std::int64_t timestampMs) {
    // Two equal requests signed in the same millisecond would be one request sent twice; the
    // app never sends that fast, tests do, so each signature gets a later time than the last.
    static std::atomic<std::int64_t> last{0};
    if (timestampMs == 0) {
        std::int64_t previous = last.load();
        do {
            timestampMs = std::max(nowMs(), previous + 1);
        } while (!last.compare_exchange_weak(previous, timestampMs));
    }
    fields["timestamp"] = std::to_string(timestampMs);
    // A whole string, not the literal: GCC 12 at -O3 reports a false -Wrestrict overlap when it
    // inlines assigning a char pointer to a string it cannot prove empty.
    fields["app_id"] = std::string(kAppId);
    fields["hash"] = signFields(fields, kTestSecret);
    return fields;
}

ClientResponse ApiClient::get(const std::string& endpoint, const FormFields& fields,
                              const std::string& token) {
    FormFields all = fields;
    if (!token.empty()) {
        all["access-token"] = token;
    }
    return http_->request("GET", "/apiv2/" + endpoint + "?" + encodeForm(all));
}

ClientResponse ApiClient::post(const std::string& endpoint, const FormFields& fields,
                               const std::string& token, bool withSignature) {
    const std::string target =
        "/apiv2/" + endpoint + (token.empty() ? "" : "?access-token=" + token);
    return http_->request(
        "POST", target, encodeForm(withSignature ? sign(fields, service_->signingTime()) : fields));
}

FormFields deviceFields() {
    return {{"device_type", "android"}, {"device_key", ""}, {"app_version", "1.0.0"}};
}

FormFields registration(const std::string& name, const std::string& deviceKey,
                        const std::string& avatar) {
    FormFields fields = deviceFields();
    fields["device_key"] = deviceKey;
    fields.insert({{"avatar_id", avatar},
                   {"username", name},
                   {"email", name + "@example.de"},
                   {"password", "geheim1"}});
    return fields;
}

ClientResponse ApiClient::registerPlayer(const std::string& name, const std::string& deviceKey,
                                         const std::string& avatar) {
    const auto r = post("players/do/register", registration(name, deviceKey, avatar));
    EXPECT_EQ(r.status, 200) << r.body;
    return r;
}

}  // namespace zanfolino::server::testing
