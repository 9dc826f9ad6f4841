#pragma once

#include "net/ServiceSession.h"

namespace zanfolino {

// The session the request pipeline sees: the user record's token, login status and password.
class UserSession final : public ServiceSession {
public:
    QString accessToken() const override;
    bool isSignedIn() const override;
    QString password() const override;
    void keepPassword(const QString& password) override;
};

}  // namespace zanfolino
