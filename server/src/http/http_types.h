#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zanfolino::server {

// A request as the handlers see it, independent of the HTTP library.
struct HttpRequest {
    std::string method;  // "GET", "HEAD", "POST", ...
    std::string path;    // below the base URL's path, without the query: "apiv2/apps/get/settings"
    std::string query;   // raw query text after "?", still encoded
    std::string contentType;
    std::string body;
    std::string remoteAddress;
    bool remoteIsLoopback = false;
    // True once the client has closed the connection: work not yet done is not wanted any more.
    std::function<bool()> clientGone;
};

struct HttpResponse {
    int status = 200;
    std::string contentType = "application/json; charset=utf-8";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;

    // A response of any kind: status, content type, body and further headers.
    static HttpResponse plain(int status, std::string contentType, std::string body,
                              std::vector<std::pair<std::string, std::string>> headers = {}) {
        HttpResponse r;
        r.status = status;
        r.contentType = std::move(contentType);
        r.body = std::move(body);
        r.headers = std::move(headers);
        return r;
    }

    static HttpResponse json(int status, std::string body) {
        HttpResponse r;
        r.status = status;
        r.body = std::move(body);
        return r;
    }
};

using Handler = std::function<HttpResponse(const HttpRequest&)>;

}  // namespace zanfolino::server
