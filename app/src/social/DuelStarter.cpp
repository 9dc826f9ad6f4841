#include "social/DuelStarter.h"

#include "platform/SingleInstance.h"

namespace zanfolino {

DuelStarter& DuelStarter::instance() {
    return SingleInstance<DuelStarter>::get();
}

void DuelStarter::provide(Challenge challenge, Random random) {
    _challenge = std::move(challenge);
    _random = std::move(random);
}

void DuelStarter::challenge(const QString& playerId, const QString& name) const {
    if (_challenge) {
        _challenge(playerId, name);
    }
}

void DuelStarter::random() const {
    if (_random) {
        _random();
    }
}

}  // namespace zanfolino
