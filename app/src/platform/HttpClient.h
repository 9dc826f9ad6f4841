#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <functional>

namespace zanfolino {

struct HttpRequest {
    QByteArray method = "GET";  // GET, POST or HEAD
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;  // sent with POST
    // A transfer that stalls this long fails; callers with time-outs of their own still get
    // an end, so that nothing waits for ever on a dead connection.
    int stallTimeoutMs = 60000;
};

struct HttpResult {
    // True when the exchange completed with a 2xx status; false for transport errors and
    // HTTP error statuses. The body is delivered in both cases.
    bool ok = false;
    int status = 0;  // HTTP status, 0 when no answer arrived
    QByteArray body;
    QString error;  // transport or status error, for diagnostics only
};

// Asynchronous HTTP. Completions arrive on the UI thread, never from inside send().
class HttpClient {
public:
    using RequestId = quint64;
    using Completion = std::function<void(const HttpResult&)>;

    virtual ~HttpClient() = default;
    virtual RequestId send(const HttpRequest& request, Completion done) = 0;
    // Abandons a request: its completion never runs. Unknown ids are ignored.
    virtual void abort(RequestId id) = 0;
};

}  // namespace zanfolino
