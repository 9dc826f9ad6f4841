#pragma once

#include "duel/Duel.h"

#include <QtQml/qqml.h>
#include <QAbstractListModel>
#include <QList>

namespace zanfolino {

// One published collection of duels, what a duel list of the start screen shows: a fixed list
// of duels. A reload publishes a new collection instead of changing this one.
class DuelCollection : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made from the service's answers")
    Q_PROPERTY(int count READ count CONSTANT)

public:
    // "duel": the Duel; "challenge": its isChallange, which the duel does not announce;
    // "round": its roundsLength.
    enum Role { DuelRole = Qt::UserRole + 1, ChallengeRole, RoundRole };

    explicit DuelCollection(QList<Duel*> duels, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return static_cast<int>(_duels.size()); }
    zanfolino::Duel* get(int row) const;
    const QList<Duel*>& duels() const { return _duels; }

private:
    QList<Duel*> _duels;
};

}  // namespace zanfolino
