#pragma once

#include "net/Endpoints.h"

#include <QVariantMap>

namespace zanfolino {

// One request waiting to be sent. Its endpoint gives the URL, the method and whether the
// access token goes with it.
struct SendRequest {
    Endpoint endpoint;
    QVariantMap data;  // the fields, already signed if the operation signs
};

}  // namespace zanfolino
