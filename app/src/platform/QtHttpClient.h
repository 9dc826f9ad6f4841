#pragma once

#include "platform/HttpClient.h"

#include <QHash>
#include <QObject>
#include <QSslConfiguration>

class QNetworkAccessManager;
class QNetworkReply;

namespace zanfolino {

// HTTP over QNetworkAccessManager. HTTPS peers are verified against the system's CAs plus,
// for development against a local service, the CA certificates of an extra file.
class QtHttpClient final : public QObject, public HttpClient {
    Q_OBJECT
public:
    explicit QtHttpClient(const QString& extraCaFile = {}, QObject* parent = nullptr);
    ~QtHttpClient() override;
    RequestId send(const HttpRequest& request, Completion done) override;
    void abort(RequestId id) override;

    // False when an extra CA file was given but held no certificate.
    bool caLoaded() const { return _caLoaded; }

private:
    QNetworkAccessManager* _manager;
    QSslConfiguration _ssl;
    bool _caLoaded = true;
    RequestId _next = 1;
    QHash<RequestId, QNetworkReply*> _replies;
};

}  // namespace zanfolino
