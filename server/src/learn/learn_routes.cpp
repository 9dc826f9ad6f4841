#include "learn/learn_routes.h"
#include "api/api_endpoint.h"
#include "http/router.h"
#include "learn/learn_service.h"

namespace zanfolino::server {

void addLearnRoutes(Router& router, const ApiEndpointFactory& api, LearnService& learn) {
    router.add(routePath(protocol::kLearnStatus),
               api.make(protocol::kLearnStatus,
                        [&](const ApiCall& c) { return learn.status(c.accountId); }),
               Execution::Blocking);
    // A GET that starts a game: the app sends it so. It is safe to repeat, since a running
    // game's open round is handed out again.
    router.add(
        routePath(protocol::kLearnStart),
        api.make(protocol::kLearnStart, [&](const ApiCall& c) { return learn.start(c.accountId); }),
        Execution::Blocking);
    router.add(
        routePath(protocol::kLearnContinue),
        api.make(protocol::kLearnContinue,
                 [&](const ApiCall& c) { return learn.continueGame(c.accountId, c.fields); }),
        Execution::Blocking);
    router.add(routePath(protocol::kLearnAnswerRound),
               api.make(protocol::kLearnAnswerRound,
                        [&](const ApiCall& c) { return learn.answer(c.accountId, c.fields); }),
               Execution::Blocking);
    router.add(routePath(protocol::kLearnEnd),
               api.make(protocol::kLearnEnd,
                        [&](const ApiCall& c) { return learn.end(c.accountId, c.fields); }),
               Execution::Blocking);
}

}  // namespace zanfolino::server
