#include "duel/DuelList.h"

namespace zanfolino {

DuelList::DuelList(QList<Duel*> duels, QObject* parent)
    : QAbstractListModel(parent), _duels(std::move(duels)) {}

int DuelList::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant DuelList::data(const QModelIndex& index, int role) const {
    if (role != DuelRole || !index.isValid() || index.row() >= count()) {
        return {};
    }
    return QVariant::fromValue<QObject*>(_duels.at(index.row()));
}

QHash<int, QByteArray> DuelList::roleNames() const {
    return {{DuelRole, QByteArrayLiteral("duel")}};
}

Duel* DuelList::get(int row) const {
    return row >= 0 && row < count() ? _duels.at(row) : nullptr;
}

}  // namespace zanfolino
