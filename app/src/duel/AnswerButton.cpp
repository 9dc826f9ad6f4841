#include "duel/AnswerButton.h"

#include "platform/PropertyChange.h"

namespace zanfolino {

AnswerButton::AnswerButton(const AnswerEntry& data, QObject* parent)
    : QObject(parent), _data(data) {}

void AnswerButton::setData(const AnswerEntry& data) {
    assignChanged(_data, data, [this] { emit dataChanged(); });
}

void AnswerButton::setByOpponent(const QUrl& avatar) {
    if (_byOpponent && _opponent == avatar) {
        return;
    }
    _byOpponent = true;
    _opponent = avatar;
    emit byOpponentChanged();
}

void AnswerButton::setState(const QString& state) {
    assignChanged(_state, state, [this] { emit stateChanged(); });
}

}  // namespace zanfolino
