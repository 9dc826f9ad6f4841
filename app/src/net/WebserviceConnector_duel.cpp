// Duel endpoints.
#include "net/NetHooks.h"
#include "net/WebserviceConnector.h"
#include "platform/Clock.h"
#include "platform/Platform.h"

namespace zanfolino {

namespace {
constexpr qint64 kActiveGamesGuardMs = 1500;
}

void WebserviceConnector::loadActiveGames() {
    const qint64 now = Platform::get<Clock>().sinceStartMs();
    if (now - _lastActiveGameLoad < kActiveGamesGuardMs) {
        return;
    }
    _lastActiveGameLoad = now;
    if (const auto& loading = NetHooks::current().activeGamesLoading) {
        loading();
    }
    if (signedIn()) {
        send(ENDPOINT_ACTIVE);
    }
}

bool WebserviceConnector::signedIn() const {
    const auto& signedIn = NetHooks::current().signedIn;
    return signedIn && signedIn();
}

void WebserviceConnector::refresh() {
    if (signedIn()) {
        loadActiveGames();
    }
}

void WebserviceConnector::getGameStatus(const QString& gameId) {
    send(ENDPOINT_GAMESTATUS, {{QStringLiteral("game_id"), gameId}});
}

}  // namespace zanfolino
