#pragma once

#include <string>

namespace zanfolino::server {

// Tells systemd the service's state ("READY=1", "RELOADING=1", "STOPPING=1", "STATUS=..."): one
// datagram to the socket systemd names in $NOTIFY_SOCKET (a path, or "@name" for an abstract
// socket). Without that variable (not started by systemd) it does nothing and returns false,
// as it does when the datagram cannot be sent: the service runs on either way.
bool notifySystemd(const std::string& state);

// The same to the socket given, for the variable's value read once.
bool notifySystemdAt(const std::string& socket, const std::string& state);

}  // namespace zanfolino::server
