#pragma once

#include "net/SendRequest.h"

#include <QList>
#include <functional>

namespace zanfolino {

// The requests waiting to be sent, first in, first out. The request in flight is no longer
// in the queue. Which endpoints are unique and which vital is the endpoint table's word.
class SendQueue {
public:
    // isOnline tells the connectivity; warnOffline shows the connection warning.
    SendQueue(std::function<bool()> isOnline, std::function<void()> warnOffline);

    // Queues the request unless it goes to a unique endpoint that already has one waiting.
    void push(const SendRequest& request);
    SendRequest shift();
    // Puts a request that was lost on its way back at the head, to go first when the
    // connection is back; a unique endpoint's request queued meanwhile is kept instead.
    void putBack(const SendRequest& request);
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

private:
    bool waits(const Endpoint& endpoint) const;

    QList<SendRequest> _requests;
    std::function<bool()> _isOnline;
    std::function<void()> _warnOffline;
};

}  // namespace zanfolino
