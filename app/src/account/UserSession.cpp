#include "account/UserSession.h"

#include "account/User.h"

namespace zanfolino {

// The user record is looked up on every call: it may be made anew between two requests.
QString UserSession::accessToken() const {
    return User::instance().accessToken();
}

}  // namespace zanfolino
