#pragma once

#include "net/Endpoints.h"
#include "platform/HttpClient.h"

#include <QObject>
#include <QString>

namespace zanfolino {

// The HTTP loader of the request pipeline. It remembers which endpoint it is loading (and its
// URL without query) so that the answer reaches that endpoint's handler.
class ZanfolinoLoader : public QObject {
    Q_OBJECT
public:
    explicit ZanfolinoLoader(HttpClient& http, QObject* parent = nullptr);
    ~ZanfolinoLoader() override;

    // Starts loading a request to that endpoint; a request still in flight is abandoned.
    void load(const HttpRequest& request, const Endpoint& endpoint);
    // Abandons the request in flight: its answer is never handled.
    void close();
    bool isLoading() const { return _inFlight != 0; }
    const QString& url() const { return _url; }
    // The endpoint of the request loaded last.
    const Endpoint& endpoint() const { return _endpoint; }

    static QString cutAtQuery(const QString& url);

signals:
    void complete(const QByteArray& body);
    // Transport errors and HTTP error statuses, with the body received.
    void ioError(const QByteArray& body, int status);

private:
    HttpClient& _http;
    HttpClient::RequestId _inFlight = 0;
    QString _url;
    Endpoint _endpoint;
};

}  // namespace zanfolino
