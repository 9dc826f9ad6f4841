#pragma once

#include "net/SendRequest.h"

#include <QList>
#include <QSet>
#include <functional>

namespace zanfolino {

// The requests waiting to be sent, first in, first out. The request in flight is no longer
// in the queue.
class SendQueue {
public:
    // baseApiUrl: the service's base URL + "apiv2/". isOnline tells the connectivity;
    // warnOffline shows the connection warning.
    SendQueue(const QString& baseApiUrl, std::function<bool()> isOnline,
              std::function<void()> warnOffline);

    // Queues the request unless it goes to a unique endpoint that already has one waiting.
    void push(const SendRequest& request);
    SendRequest shift();
    qsizetype length() const { return _requests.size(); }
    const QList<SendRequest>& requests() const { return _requests; }

    // Drops every waiting game-status request.
    void flushGameStati();
    // Drops the waiting answers of that game up to and including that round.
    void clearDuplicateAnswers(const QString& gameId, qint64 roundId);
    // Drops every waiting request that sends the access token (the service ended the session:
    // they can only fail).
    void dropAuthorised();
    // Offline with a vital request waiting: the connection warning.
    void checkVital();

    bool isUnique(const QString& endpoint) const { return _unique.contains(endpoint); }
    bool isVital(const QString& endpoint) const { return _vital.contains(endpoint); }

private:
    QList<SendRequest> _requests;
    QSet<QString> _unique;
    QSet<QString> _vital;
    QString _gameStatus;
    QString _answerRound;
    std::function<bool()> _isOnline;
    std::function<void()> _warnOffline;
};

}  // namespace zanfolino
