#include "http/router.h"

namespace zanfolino::server {

void Router::add(const std::string& path, Handler handler, Execution execution) {
    routes_[path] = Route{std::move(handler), execution};
}

const Route& Router::find(const std::string& path) const {
    const auto it = routes_.find(path);
    return it == routes_.end() ? notFound_ : it->second;
}

void Router::refuseWith(RefusalAnswer answer) {
    refusalAnswer_ = std::move(answer);
}

HttpResponse Router::refuse(const Refusal& refusal) const {
    return refusalAnswer_(refusal);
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
