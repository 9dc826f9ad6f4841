#pragma once

#include <map>
#include <string>

#include "http/http_types.h"
#include "http/refusal.h"
#include "http/websocket.h"

namespace zanfolino::server {

// Where a handler runs. Quick handlers answer from memory on the network thread; blocking ones
// (storage) go to the worker pool so network threads never wait; password hashing has a pool of
// its own, so a wave of logins cannot hold up every other request that needs the database.
enum class Execution { Inline, Blocking, Hashing };

struct Route {
    Handler handler;
    Execution execution = Execution::Inline;
};

// Exact-path routing below the base URL. Method checks belong to the handlers, which know
// which methods their endpoint takes.
class Router {
public:
    Router() = default;
    // The fallback route answers through this router.
    Router(const Router&) = delete;
    Router& operator=(const Router&) = delete;

    void add(const std::string& path, Handler handler, Execution execution);
    // The route for a path, or the fallback (the UnknownPath refusal) when none matches.
    const Route& find(const std::string& path) const;
    bool has(const std::string& path) const;

    // How the requests the transport refuses are answered; plainRefusal until set.
    void refuseWith(RefusalAnswer answer);
    HttpResponse refuse(const Refusal& refusal) const;

    // A path where clients open WebSocket connections (an HTTP upgrade request).
    void addWebSocket(const std::string& path, WebSocketRoute route);
    // The WebSocket route of a path, or null.
    const WebSocketRoute* findWebSocket(const std::string& path) const;

private:
    std::map<std::string, Route, std::less<>> routes_;
    std::map<std::string, WebSocketRoute, std::less<>> webSockets_;
    RefusalAnswer refusalAnswer_ = &plainRefusal;
    Route notFound_{[this](const HttpRequest&) { return refuse({Refusal::Reason::UnknownPath}); },
                    Execution::Inline};
};

}  // namespace zanfolino::server
