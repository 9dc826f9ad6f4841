#pragma once

#include <QString>

namespace zanfolino {

// What the request pipeline asks of the player's session. The account feature provides it at
// start-up (WebserviceConnector::setSession); until then no token goes with the requests.
class ServiceSession {
public:
    virtual ~ServiceSession() = default;

    // The access token; read when a request that sends it goes out, not when it is queued.
    virtual QString accessToken() const = 0;
};

}  // namespace zanfolino
