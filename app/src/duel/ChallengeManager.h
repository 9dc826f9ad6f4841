#pragma once

#include "platform/QmlInstance.h"
#include "platform/SingleInstance.h"

#include <QJsonObject>
#include <QList>
#include <QObject>

namespace zanfolino {

// The challenges other players have sent to the signed-in player, first in first out, and
// the question, one challenge at a time, whether to accept.
class ChallengeManager : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool empty READ empty NOTIFY emptyChanged)

public:
    // QML shares the app's one instance.
    static ChallengeManager* create(QQmlEngine*, QJSEngine*) { return qmlInstance(instance()); }
    static inline const QString QUESTION_TITLE = QStringLiteral("Neue Herausforderung");

    static ChallengeManager& instance();

    // Queues the entry unless one with the same `opponend_id` waits (two without one count
    // as the same).
    void addChallenge(const QJsonObject& entry);
    // Asks about the first challenge, all other dialogs closed first; nothing when none waits.
    // A question on its clock is not covered: there it asks once the question screen is left.
    void checkChallenges();
    // Takes the first challenge out and sends the answer to it.
    void challengeResponse(bool accepted);
    bool empty() const { return _queue.isEmpty(); }
    const QList<QJsonObject>& queue() const { return _queue; }

    // Answer of the challenge response: the next question, or the duel lists reloaded when
    // none is left.
    void applyChallengeResponse();

    // "Du wurdest von <name> herausgefordert. Willst du die Herausforderung annehmen?"
    static QString questionText(const QString& username);

signals:
    void emptyChanged();

private:
    // Made once, by instance(): QML's singleton is that instance, never one of its own.
    friend class SingleInstance<ChallengeManager>;
    ChallengeManager() = default;

    QList<QJsonObject> _queue;
};

}  // namespace zanfolino
