#include "duel/DuelList.h"

#include "platform/PropertyChange.h"

namespace zanfolino {

DuelList::DuelList(QString emptyText, bool finished, QObject* parent)
    : QObject(parent), _emptyText(std::move(emptyText)), _finished(finished) {}

void DuelList::setLabel(const QString& label) {
    assignChanged(_label, label, [this] { emit labelChanged(); });
}

void DuelList::setDataprovider(DuelCollection* duels) {
    if (_dataprovider == duels) {
        return;
    }
    _dataprovider = duels;
    emit dataproviderChanged();
}

}  // namespace zanfolino
