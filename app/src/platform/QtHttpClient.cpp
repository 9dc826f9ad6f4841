#include "platform/QtHttpClient.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>

namespace zanfolino {

QtHttpClient::QtHttpClient(const QString& extraCaFile, QObject* parent)
    : QObject(parent),
      _manager(new QNetworkAccessManager(this)),
      _ssl(QSslConfiguration::defaultConfiguration()) {
    if (!extraCaFile.isEmpty()) {
        const auto certificates = QSslCertificate::fromPath(extraCaFile, QSsl::Pem);
        _caLoaded = !certificates.isEmpty();
        if (_caLoaded) {
            _ssl.addCaCertificates(certificates);
        } else {
            qWarning("zanfolino: no CA certificate in %s", qPrintable(extraCaFile));
        }
    }
}

QtHttpClient::~QtHttpClient() {
    for (auto* reply : std::as_const(_replies)) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

HttpClient::RequestId QtHttpClient::send(const HttpRequest& request, Completion done) {
    QNetworkRequest networkRequest(request.url);
    networkRequest.setSslConfiguration(_ssl);
    networkRequest.setTransferTimeout(request.stallTimeoutMs);
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                QNetworkRequest::NoLessSafeRedirectPolicy);
    for (const auto& [name, value] : request.headers) {
        networkRequest.setRawHeader(name, value);
    }
    QNetworkReply* reply = nullptr;
    if (request.method == "POST") {
        if (!networkRequest.hasRawHeader("content-type")) {
            networkRequest.setHeader(QNetworkRequest::ContentTypeHeader,
                                     QByteArrayLiteral("application/x-www-form-urlencoded"));
        }
        reply = _manager->post(networkRequest, request.body);
    } else if (request.method == "HEAD") {
        reply = _manager->head(networkRequest);
    } else {
        reply = _manager->get(networkRequest);
    }
    const RequestId id = _next++;
    _replies.insert(id, reply);
    connect(reply, &QNetworkReply::finished, this, [this, id, reply, done = std::move(done)]() {
        _replies.remove(id);
        reply->deleteLater();
        HttpResult result;
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result.body = reply->readAll();
        result.ok =
            reply->error() == QNetworkReply::NoError && result.status >= 200 && result.status < 300;
        if (!result.ok) {
            result.error = reply->errorString();
        }
        done(result);
    });
    return id;
}

void QtHttpClient::abort(RequestId id) {
    if (auto* reply = _replies.take(id)) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

}  // namespace zanfolino
