#pragma once

#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>

#include "http/connection_registry.h"
#include "http/websocket.h"
#include "http/work_queue.h"

namespace zanfolino::server {

// A connection's place in the registry. The WebSocket counts as an idle connection: under
// pressure and at shutdown it is closed like one (the device opens its channel again later).
struct ConnectionLease {
    ConnectionRegistry* registry = nullptr;
    ConnectionRegistry::Id id = 0;
};

// Takes over a connection whose request asked for a WebSocket upgrade at a WebSocket route:
// answers the handshake, then reads messages for the route's handler and writes what it sends.
// `request` is the same request as the handlers see it (path, remote address).
void acceptWebSocket(boost::beast::tcp_stream stream,
                     boost::beast::http::request<boost::beast::http::string_body> upgrade,
                     const WebSocketRoute& route, const HttpRequest& request, WorkQueue& workers,
                     ConnectionLease lease);
void acceptWebSocket(boost::beast::ssl_stream<boost::beast::tcp_stream> stream,
                     boost::beast::http::request<boost::beast::http::string_body> upgrade,
                     const WebSocketRoute& route, const HttpRequest& request, WorkQueue& workers,
                     ConnectionLease lease);

}  // namespace zanfolino::server
