#pragma once

#include "net/Endpoints.h"

#include <QVariantMap>
#include <optional>

namespace zanfolino {

// One request waiting to be sent. Its endpoint gives the URL, the method and whether the
// access token goes with it.
struct SendRequest {
    Endpoint endpoint;
    QVariantMap data;  // the fields, already signed if the operation signs
    // The access token taken along when the request was queued; without one the token is read
    // when the request is sent.
    std::optional<QString> accessToken = std::nullopt;
    // Sent before and lost on the way (no answer came): lost a second time, it is given up.
    bool resent = false;
};

}  // namespace zanfolino
