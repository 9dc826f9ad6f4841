#include "platform/ListModel.h"

namespace zanfolino {

ListModelBase::ListModelBase(QObject* parent) : QAbstractListModel(parent) {
    connect(this, &QAbstractItemModel::rowsInserted, this, &ListModelBase::announceCount);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &ListModelBase::announceCount);
    connect(this, &QAbstractItemModel::modelReset, this, &ListModelBase::announceCount);
}

void ListModelBase::announceCount() {
    const int now = count();
    if (now != _announced) {
        _announced = now;
        emit countChanged();
    }
}

}  // namespace zanfolino
