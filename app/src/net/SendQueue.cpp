#include "net/SendQueue.h"

#include "net/Endpoints.h"

#include <algorithm>

namespace zanfolino {

SendQueue::SendQueue(const QString& baseApiUrl, std::function<bool()> isOnline,
                     std::function<void()> warnOffline)
    : _gameStatus(baseApiUrl + ENDPOINT_GAMESTATUS.path),
      _answerRound(baseApiUrl + ENDPOINT_ANSWERROUND.path),
      _isOnline(std::move(isOnline)),
      _warnOffline(std::move(warnOffline)) {
    for (const Endpoint* endpoint : ALL_ENDPOINTS) {
        if (endpoint->unique) {
            _unique.insert(baseApiUrl + endpoint->path);
        }
        if (endpoint->vital) {
            _vital.insert(baseApiUrl + endpoint->path);
        }
    }
}

void SendQueue::push(const SendRequest& request) {
    if (isUnique(request.endpoint) &&
        std::any_of(_requests.cbegin(), _requests.cend(), [&](const SendRequest& waiting) {
            return waiting.endpoint == request.endpoint;
        })) {
        return;
    }
    _requests.append(request);
    checkVital();
}

SendRequest SendQueue::shift() {
    return _requests.takeFirst();
}

void SendQueue::flushGameStati() {
    _requests.removeIf([this](const SendRequest& r) { return r.endpoint == _gameStatus; });
}

void SendQueue::clearDuplicateAnswers(const QString& gameId, qint64 roundId) {
    _requests.removeIf([&](const SendRequest& r) {
        return r.endpoint == _answerRound &&
               r.data.value(QStringLiteral("game_id")).toString() == gameId &&
               r.data.value(QStringLiteral("round_id")).toLongLong() <= roundId;
    });
}

void SendQueue::dropAuthorised() {
    _requests.removeIf([](const SendRequest& r) { return r.needsAuth; });
}

void SendQueue::checkVital() {
    if (_isOnline()) {
        return;
    }
    if (std::any_of(_requests.cbegin(), _requests.cend(),
                    [this](const SendRequest& r) { return isVital(r.endpoint); })) {
        _warnOffline();
    }
}

}  // namespace zanfolino
