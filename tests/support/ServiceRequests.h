#pragma once

#include "FakeHttpClient.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace zanfolino::test {

// The request to the game service in flight, after the analytics requests before it were
// answered.
inline const FakeHttpClient::Sent* serviceInFlight(FakeHttpClient& http) {
    while (const auto* open = http.firstOpen()) {
        if (open->path().startsWith(QLatin1String("/apiv2/"))) {
            return open;
        }
        http.answer({});
    }
    return nullptr;
}

// Answers the request in flight, which must go to the service's `path`.
inline bool replyToService(FakeHttpClient& http, const QString& path, const QByteArray& body) {
    const auto* open = serviceInFlight(http);
    if (open == nullptr || open->path() != "/apiv2/" + path) {
        qWarning("expected a request to %s, in flight: %s", qPrintable(path),
                 open != nullptr ? qPrintable(open->path()) : "none");
        return false;
    }
    return http.answer(body);
}

}  // namespace zanfolino::test
