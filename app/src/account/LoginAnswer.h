#pragma once

#include <QString>

namespace zanfolino {

// The answer of a login, a registration and both Facebook variants: who signed in.
struct LoginAnswer {
    quint32 playerId = 0;
    QString avatarName;  // the avatar's id as the avatar cache names its pictures ("7")
    QString username;
    QString email;
    QString accessToken;
};

}  // namespace zanfolino
