#pragma once

#include "duel/DuelRound.h"
#include "learn/LearnStat.h"
#include "platform/ListModel.h"
#include "platform/QmlInstance.h"
#include "platform/SingleInstance.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

namespace zanfolino {

// The learn state: the learn game that runs on the service (its id, "" when none), the learn
// round now handed to the question screen, and the statistics per category.
class LearnManager : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString gameId READ gameId WRITE setGameId NOTIFY gameIdChanged)
    // Exactly while gameId is not empty.
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)
    Q_PROPERTY(zanfolino::DuelRound* activeRound READ activeRound NOTIFY activeRoundChanged)
    // LearnStat rows, one per category.
    Q_PROPERTY(zanfolino::ListModelBase* stats READ stats NOTIFY statsChanged)

public:
    // QML shares the app's one instance.
    static LearnManager* create(QQmlEngine*, QJSEngine*) { return qmlInstance(instance()); }
    static LearnManager& instance();

    QString gameId() const { return _gameId; }
    void setGameId(const QString& id);
    bool active() const { return !_gameId.isEmpty(); }
    DuelRound* activeRound() const { return _activeRound; }
    // The manager takes the round over; the one before goes once the current event is over.
    void setActiveRound(DuelRound* round);
    ListModelBase* stats() { return &_stats; }
    const QList<LearnStat>& statRows() const { return _stats.rows(); }
    // The entries of the service's `categories`.
    void setStats(const QVariantList& categories);

signals:
    void gameIdChanged();
    void activeChanged();
    void activeRoundChanged();
    void statsChanged();

private:
    // Made once, by instance(): QML's singleton is that instance, never one of its own.
    friend class SingleInstance<LearnManager>;
    LearnManager();
    QString _gameId;
    QPointer<DuelRound> _activeRound;
    ListModel<LearnStat> _stats;
};

}  // namespace zanfolino
