#pragma once

#include <QString>
#include <QVariantMap>

namespace zanfolino {

// One request waiting to be sent.
struct SendRequest {
    QVariantMap data;  // the fields, already signed if the operation signs
    QString endpoint;  // the endpoint's full URL, without query
    QString method;    // "GET" or "POST"
    bool needsAuth = false;
};

}  // namespace zanfolino
