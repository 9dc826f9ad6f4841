#include "net/SendQueue.h"

#include <algorithm>

namespace zanfolino {

SendQueue::SendQueue(std::function<bool()> isOnline, std::function<void()> warnOffline)
    : _isOnline(std::move(isOnline)), _warnOffline(std::move(warnOffline)) {}

bool SendQueue::waits(const Endpoint& endpoint) const {
    return std::any_of(_requests.cbegin(), _requests.cend(),
                       [&](const SendRequest& waiting) { return waiting.endpoint == endpoint; });
}

void SendQueue::push(const SendRequest& request) {
    if (request.endpoint.unique && waits(request.endpoint)) {
        return;
    }
    _requests.append(request);
    checkVital();
}

void SendQueue::putBack(const SendRequest& request) {
    if (request.endpoint.unique && waits(request.endpoint)) {
        return;
    }
    _requests.prepend(request);
}

SendRequest SendQueue::shift() {
    return _requests.takeFirst();
}

void SendQueue::flushGameStati() {
    _requests.removeIf([](const SendRequest& r) { return r.endpoint == ENDPOINT_GAMESTATUS; });
}

void SendQueue::clearDuplicateAnswers(const QString& gameId, qint64 roundId) {
    _requests.removeIf([&](const SendRequest& r) {
        return r.endpoint == ENDPOINT_ANSWERROUND &&
               r.data.value(QStringLiteral("game_id")).toString() == gameId &&
               r.data.value(QStringLiteral("round_id")).toLongLong() <= roundId;
    });
}

void SendQueue::dropAuthorised() {
    _requests.removeIf([](const SendRequest& r) { return r.endpoint.token; });
}

void SendQueue::checkVital() {
    if (_isOnline()) {
        return;
    }
    if (std::any_of(_requests.cbegin(), _requests.cend(),
                    [](const SendRequest& r) { return r.endpoint.vital; })) {
        _warnOffline();
    }
}

}  // namespace zanfolino
