#include "duel/DuelCollection.h"

namespace zanfolino {

DuelCollection::DuelCollection(QList<Duel*> duels, QObject* parent)
    : QAbstractListModel(parent), _duels(std::move(duels)) {}

int DuelCollection::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant DuelCollection::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) {
        return {};
    }
    Duel* duel = _duels.at(index.row());
    switch (role) {
        case DuelRole:
            return QVariant::fromValue<QObject*>(duel);
        case ChallengeRole:
            return duel->isChallange();
        case RoundRole:
            return static_cast<int>(duel->roundsLength());
        default:
            return {};
    }
}

QHash<int, QByteArray> DuelCollection::roleNames() const {
    return {{DuelRole, QByteArrayLiteral("duel")},
            {ChallengeRole, QByteArrayLiteral("challenge")},
            {RoundRole, QByteArrayLiteral("round")}};
}

Duel* DuelCollection::get(int row) const {
    return row >= 0 && row < count() ? _duels.at(row) : nullptr;
}

}  // namespace zanfolino
