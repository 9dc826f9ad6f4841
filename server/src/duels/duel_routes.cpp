#include "duels/duel_routes.h"
#include "api/api_endpoint.h"
#include "duels/duel_service.h"
#include "http/router.h"

namespace zanfolino::server {

void addDuelRoutes(Router& router, const ApiEndpointFactory& api, DuelService& duels,
                   HighscoreService& highscore) {
    const auto add = [&](const protocol::Endpoint& endpoint, ApiHandler handler) {
        router.add(routePath(endpoint), api.make(endpoint, std::move(handler)),
                   Execution::Blocking);
    };
    add(protocol::kStartGame,
        [&](const ApiCall& c) { return duels.startGame(c.accountId, c.fields); });
    add(protocol::kCancelRandom, [&](const ApiCall& c) { return duels.cancelRandom(c.accountId); });
    add(protocol::kRespondChallenge,
        [&](const ApiCall& c) { return duels.answerChallenge(c.accountId, c.fields); });
    // The app's most frequent request reads only, on a read connection of its own, which in
    // WAL mode never waits for a writer: it answers on the network thread, since handing it to
    // a worker and back costs more than the read itself.
    router.add(routePath(protocol::kActive),
               api.makeText(protocol::kActive,
                            [&](const ApiCall& c) { return duels.activeGames(c.accountId); }),
               Execution::Inline);
    add(protocol::kGameStatus,
        [&](const ApiCall& c) { return duels.gameStatus(c.accountId, c.fields); });
    // Both change the duel, yet the app sends them as GET requests.
    add(protocol::kDismissGame,
        [&](const ApiCall& c) { return duels.dismiss(c.accountId, c.fields); });
    add(protocol::kSurrender,
        [&](const ApiCall& c) { return duels.surrender(c.accountId, c.fields); });
    add(protocol::kCategories,
        [&](const ApiCall& c) { return duels.randomCategories(c.accountId); });
    add(protocol::kStartRound,
        [&](const ApiCall& c) { return duels.startRound(c.accountId, c.fields); });
    add(protocol::kRoundStatus,
        [&](const ApiCall& c) { return duels.roundStatus(c.accountId, c.fields); });
    add(protocol::kAnswerRound,
        [&](const ApiCall& c) { return duels.answerRound(c.accountId, c.fields); });
    add(protocol::kHighscore, [&](const ApiCall& c) { return highscore.highscore(c.accountId); });
}

}  // namespace zanfolino::server
