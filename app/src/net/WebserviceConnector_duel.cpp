// Duel endpoints.
#include "account/User.h"
#include "duel/DuelManager.h"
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
    DuelManager::instance().flush();
    if (User::instance().loginStatus() == User::LOGGEDIN) {
        send(ENDPOINT_ACTIVE);
    }
}

void WebserviceConnector::refresh() {
    if (User::instance().loginStatus() == User::LOGGEDIN) {
        loadActiveGames();
    }
}

void WebserviceConnector::getGameStatus(const QString& gameId) {
    send(ENDPOINT_GAMESTATUS, {{QStringLiteral("game_id"), gameId}});
}

void WebserviceConnector::installDuelHandlers() {}

}  // namespace zanfolino
