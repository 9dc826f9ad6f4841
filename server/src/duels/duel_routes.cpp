#include "duels/duel_routes.h"
#include "api/api_endpoint.h"
#include "duels/duel_service.h"
#include "http/router.h"

namespace zanfolino::server {

void addDuelRoutes(Router& router, const ApiEndpointFactory& api, DuelService& duels,
                   HighscoreService& highscore) {
    //                       method app_id signed token
    const EndpointRules look{"GET", false, false, true};
    const EndpointRules move{"POST", false, true, true};

    const auto add = [&](const char* path, const EndpointRules& rules, ApiHandler handler) {
        router.add(path, api.make(rules, std::move(handler)), Execution::Blocking);
    };
    add("apiv2/games/do/startgame", move,
        [&](const ApiCall& c) { return duels.startGame(c.accountId, c.fields); });
    add("apiv2/games/do/cancelrandom", move,
        [&](const ApiCall& c) { return duels.cancelRandom(c.accountId); });
    add("apiv2/games/do/answergame", move,
        [&](const ApiCall& c) { return duels.answerChallenge(c.accountId, c.fields); });
    // The app's most frequent request reads only, on a read connection of its own, which in
    // WAL mode never waits for a writer: it answers on the network thread, since handing it to
    // a worker and back costs more than the read itself.
    router.add("apiv2/games/get/activegames",
               api.makeText(look, [&](const ApiCall& c) { return duels.activeGames(c.accountId); }),
               Execution::Inline);
    add("apiv2/games/get/status", look,
        [&](const ApiCall& c) { return duels.gameStatus(c.accountId, c.fields); });
    // Both change the duel, yet the app sends them as GET requests.
    add("apiv2/games/get/dismissgame", look,
        [&](const ApiCall& c) { return duels.dismiss(c.accountId, c.fields); });
    add("apiv2/games/do/cancel", look,
        [&](const ApiCall& c) { return duels.surrender(c.accountId, c.fields); });
    add("apiv2/categories/get/random", look,
        [&](const ApiCall& c) { return duels.randomCategories(c.accountId); });
    add("apiv2/rounds/do/startround", move,
        [&](const ApiCall& c) { return duels.startRound(c.accountId, c.fields); });
    add("apiv2/rounds/get/status", look,
        [&](const ApiCall& c) { return duels.roundStatus(c.accountId, c.fields); });
    add("apiv2/rounds/do/answerround", move,
        [&](const ApiCall& c) { return duels.answerRound(c.accountId, c.fields); });
    add("apiv2/players/get/highscore", look,
        [&](const ApiCall& c) { return highscore.highscore(c.accountId); });
}

}  // namespace zanfolino::server
