#include "http/router.h"

#include "api/api_error.h"

namespace zanfolino::server {

void Router::add(const std::string& path, Handler handler, Execution execution) {
    routes_[path] = Route{std::move(handler), execution};
}

const Route& Router::find(const std::string& path) const {
    static const Route kNotFound{[](const HttpRequest&) {
                                     const auto e = errors::unknownEndpoint();
                                     return HttpResponse::json(e.httpStatus(), e.toJson());
                                 },
                                 Execution::Inline};
    const auto it = routes_.find(path);
    return it == routes_.end() ? kNotFound : it->second;
}

bool Router::has(const std::string& path) const {
    return routes_.find(path) != routes_.end();
}

void Router::addWebSocket(const std::string& path, WebSocketRoute route) {
    webSockets_[path] = std::move(route);
}

const WebSocketRoute* Router::findWebSocket(const std::string& path) const {
    const auto it = webSockets_.find(path);
    return it == webSockets_.end() ? nullptr : &it->second;
}

}  // namespace zanfolino::server
