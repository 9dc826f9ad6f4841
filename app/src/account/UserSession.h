#pragma once

#include "net/ServiceSession.h"

namespace zanfolino {

// The session the request pipeline sees: the user record's token.
class UserSession final : public ServiceSession {
public:
    QString accessToken() const override;
};

}  // namespace zanfolino
