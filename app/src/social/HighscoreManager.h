#pragma once

#include "account/Player.h"
#include "platform/ListModel.h"
#include "platform/QmlInstance.h"
#include "platform/SingleInstance.h"
#include "social/HighscoreAnswer.h"

#include <QObject>

namespace zanfolino {

// The last highscore answer: the best players ordered by rank, the number of all players and
// the signed-in player's own place. Kept until the next answer replaces it, also past a
// logout.
class HighscoreManager : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Player objects, best first; every answer announces a new list.
    Q_PROPERTY(zanfolino::ListModelBase* toplist READ toplist NOTIFY toplistChanged)
    Q_PROPERTY(quint32 total READ total NOTIFY totalChanged)
    Q_PROPERTY(quint32 rank READ rank NOTIFY rankChanged)

public:
    // QML shares the app's one instance.
    static HighscoreManager* create(QQmlEngine*, QJSEngine*) { return qmlInstance(instance()); }
    static HighscoreManager& instance();

    ListModelBase* toplist() { return &_toplist; }
    const QList<Player*>& players() const { return _toplist.rows(); }
    quint32 total() const { return _total; }
    quint32 rank() const { return _rank; }

    // Takes the answer in: the place and the total, then the players sorted by rank as
    // numbers (equal ranks in no defined order), scores above Player::MAX_SCORE shown as it.
    void apply(const HighscoreAnswer& answer);
    // The answer arrived: taken in, then the game sound and the highscore screen.
    void showHighscore(const HighscoreAnswer& answer);

signals:
    void toplistChanged();
    void totalChanged();
    void rankChanged();

private:
    // Made once, by instance(): QML's singleton is that instance, never one of its own.
    friend class SingleInstance<HighscoreManager>;
    HighscoreManager();
    ListModel<Player*> _toplist;
    quint32 _total = 0;
    quint32 _rank = 0;
};

}  // namespace zanfolino
