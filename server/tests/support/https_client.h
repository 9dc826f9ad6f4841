#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace zanfolino::server::testing {

struct ClientResponse {
    int status = 0;
    std::string contentType;
    std::string contentLength;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;

    // The body as JSON; a JSON null when it is not JSON.
    nlohmann::json json() const { return nlohmann::json::parse(body, nullptr, false); }
    // A header's value (the name in any letter case); empty when absent.
    std::string header(const std::string& name) const;
};

// A small blocking HTTP/1.1 client for tests: one keep-alive connection, HTTPS verified against
// the given CA for the name "localhost" (or plain HTTP when no CA is given).
class HttpsClient {
public:
    HttpsClient(std::uint16_t port, std::filesystem::path caFile);
    ~HttpsClient();
    HttpsClient(const HttpsClient&) = delete;
    HttpsClient& operator=(const HttpsClient&) = delete;

    ClientResponse request(const std::string& method, const std::string& target,
                           const std::string& body = {},
                           const std::string& contentType = "application/x-www-form-urlencoded",
                           const std::vector<std::pair<std::string, std::string>>& headers = {});
    ClientResponse get(const std::string& target) { return request("GET", target); }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace zanfolino::server::testing
