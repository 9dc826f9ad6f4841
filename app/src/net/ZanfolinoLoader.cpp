#include "net/ZanfolinoLoader.h"

namespace zanfolino {

ZanfolinoLoader::ZanfolinoLoader(HttpClient& http, QObject* parent)
    : QObject(parent), _http(http) {}

ZanfolinoLoader::~ZanfolinoLoader() {
    close();
}

QString ZanfolinoLoader::cutAtQuery(const QString& url) {
    const qsizetype query = url.indexOf(QLatin1Char('?'));
    return query < 0 ? url : url.left(query);
}

void ZanfolinoLoader::load(const HttpRequest& request, const Endpoint& endpoint) {
    close();
    _endpoint = endpoint;
    _url = cutAtQuery(request.url.toString(QUrl::FullyEncoded));
    _inFlight = _http.send(request, [this](const HttpResult& result) {
        _inFlight = 0;
        if (result.ok) {
            emit complete(result.body);
        } else {
            emit ioError(result.body, result.status);
        }
    });
}

void ZanfolinoLoader::close() {
    if (_inFlight != 0) {
        _http.abort(_inFlight);
        _inFlight = 0;
    }
}

}  // namespace zanfolino
