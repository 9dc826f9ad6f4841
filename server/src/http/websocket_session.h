#pragma once

#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>

#include "http/websocket.h"

namespace zanfolino::server {

// Takes over a connection whose request asked for a WebSocket upgrade at a WebSocket route:
// answers the handshake, then reads messages for the route's handler and writes what it sends.
// `request` is the same request as the handlers see it (path, remote address).
void acceptWebSocket(boost::beast::tcp_stream stream,
                     boost::beast::http::request<boost::beast::http::string_body> upgrade,
                     const WebSocketRoute& route, const HttpRequest& request,
                     boost::asio::thread_pool& workers);
void acceptWebSocket(boost::beast::ssl_stream<boost::beast::tcp_stream> stream,
                     boost::beast::http::request<boost::beast::http::string_body> upgrade,
                     const WebSocketRoute& route, const HttpRequest& request,
                     boost::asio::thread_pool& workers);

}  // namespace zanfolino::server
