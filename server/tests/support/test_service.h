#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "api/form.h"
#include "common/config.h"
#include "https_client.h"
#include "temp_dir.h"

namespace zanfolino::server {
class Clock;
class HttpServer;
class Service;
}  // namespace zanfolino::server

namespace zanfolino::server::testing {

// A CA and a certificate for localhost/127.0.0.1 signed by it, made with openssl once per run.
struct TestCertificates {
    std::filesystem::path ca;
    std::filesystem::path cert;
    std::filesystem::path key;

    static const TestCertificates& get();
};

// The whole service on a free port, over HTTPS (or plain HTTP), with a temporary database and
// outbox, cheap password hashing and Facebook development tokens. The database is an SQLite
// file, or with ZANFOLINO_TEST_STORAGE=postgresql a fresh schema of the process's throwaway
// PostgreSQL server (see PgTestServer). With a `clock` of the test (which must outlive the
// service) time moves only when the test says so.
class TestService {
public:
    explicit TestService(bool tls = true,
                         const std::function<void(ServerConfig&)>& adjust = nullptr,
                         const Clock* clock = nullptr);
    ~TestService();

    // The timestamp for the next request signed for this service: its clock's time, later
    // than the last one; 0 (the system clock's) when the service runs on the system clock.
    std::int64_t signingTime() const;

    std::uint16_t port() const { return port_; }
    const ServerConfig& config() const { return config_; }
    std::filesystem::path outbox() const { return dir_ / "outbox"; }
    std::unique_ptr<HttpsClient> client() const;
    Service& service() { return *service_; }

    // Rows of a query on the service's database, one text line per row, for before/after checks;
    // the SQL must mean the same to SQLite and to PostgreSQL.
    std::string snapshot(const std::string& sql) const;

private:
    TempDir dir_;
    ServerConfig config_;
    std::unique_ptr<Clock> ownClock_;
    const Clock* clock_ = nullptr;
    mutable std::atomic<std::int64_t> lastSigned_{0};
    std::unique_ptr<Service> service_;
    std::unique_ptr<HttpServer> server_;
    std::uint16_t port_ = 0;
};

// Plays the app: builds form requests, signs them and sends them.
class ApiClient {
public:
    explicit ApiClient(const TestService& service) : service_(&service), http_(service.client()) {}

    // Adds timestamp (now), app_id and hash.
    static FormFields sign(FormFields fields, std::int64_t timestampMs = 0);

    ClientResponse get(const std::string& endpoint, const FormFields& fields,
                       const std::string& token = {});
    ClientResponse post(const std::string& endpoint, const FormFields& fields,
                        const std::string& token = {}, bool withSignature = true);
    // Signs `name` up (registration()) and fails the test unless the service accepts it.
    ClientResponse registerPlayer(const std::string& name, const std::string& deviceKey = {},
                                  const std::string& avatar = "4");
    ClientResponse raw(const std::string& method, const std::string& target,
                       const std::string& body = {},
                       const std::string& contentType = "application/x-www-form-urlencoded") {
        return http_->request(method, target, body, contentType);
    }

private:
    const TestService* service_;
    std::unique_ptr<HttpsClient> http_;
};

FormFields deviceFields();

// A sign-up as the app sends it: `name`, name@example.de, the password "geheim1", the avatar
// and the device of deviceFields(), bound to the push device `deviceKey` when one is given.
FormFields registration(const std::string& name, const std::string& deviceKey = {},
                        const std::string& avatar = "4");

}  // namespace zanfolino::server::testing
