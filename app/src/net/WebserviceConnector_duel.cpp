// Duel endpoints.
#include "net/WebserviceConnector.h"
#include "platform/Clock.h"
#include "platform/Platform.h"

namespace zanfolino {

namespace {
constexpr qint64 kActiveGamesGuardMs = 1500;
}

void WebserviceConnector::loadActiveGames() {
    const qint64 now = Platform::current().clock->sinceStartMs();
    if (now - _lastActiveGameLoad < kActiveGamesGuardMs) {
        return;
    }
    _lastActiveGameLoad = now;
    emit activeGamesLoading();  // the duel lists empty at once
    if (isSignedIn()) {
        send(ENDPOINT_ACTIVE);
    }
}

void WebserviceConnector::refresh() {
    if (isSignedIn()) {
        loadActiveGames();
    }
}

void WebserviceConnector::getGameStatus(const QString& gameId) {
    send(ENDPOINT_GAMESTATUS, {{QStringLiteral("game_id"), gameId}});
}

}  // namespace zanfolino
