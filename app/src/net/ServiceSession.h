#pragma once

#include <QString>

namespace zanfolino {

// What the request pipeline asks of the player's session. The account feature provides it at
// start-up (WebserviceConnector::setSession); until then nobody is signed in.
class ServiceSession {
public:
    virtual ~ServiceSession() = default;

    // The access token; read when a request that sends it goes out, not when it is queued.
    virtual QString accessToken() const = 0;
    virtual bool isSignedIn() const = 0;
    // The password the app keeps for the signed-in player, and keeping a new one.
    virtual QString password() const = 0;
    virtual void keepPassword(const QString& password) = 0;
};

}  // namespace zanfolino
