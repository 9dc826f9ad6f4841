#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

namespace zanfolino {

// One request waiting to be sent.
struct SendRequest {
    QVariantMap data;  // the fields, already signed if the operation signs
    QString endpoint;  // the endpoint's full URL, without query
    QString method;    // "GET" or "POST"
    bool needsAuth = false;
    // The access token taken along when the request was queued; without one the token is read
    // when the request is sent.
    std::optional<QString> accessToken = std::nullopt;
};

}  // namespace zanfolino
