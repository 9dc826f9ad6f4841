#include "learn/learn_routes.h"
#include "api/api_endpoint.h"
#include "http/router.h"
#include "learn/learn_service.h"

namespace zanfolino::server {

void addLearnRoutes(Router& router, const ApiEndpointFactory& api, LearnService& learn) {
    //                      method app_id signed token
    const EndpointRules get{"GET", false, false, true};
    const EndpointRules change{"POST", false, true, true};

    router.add("apiv2/learnings/get/status",
               api.make(get, [&](const ApiCall& c) { return learn.status(c.accountId); }),
               Execution::Blocking);
    // A GET that starts a game: the app sends it so. It is safe to repeat, since a running
    // game's open round is handed out again.
    router.add("apiv2/learnings/do/start",
               api.make(get, [&](const ApiCall& c) { return learn.start(c.accountId); }),
               Execution::Blocking);
    router.add(
        "apiv2/learnings/do/continue",
        api.make(change,
                 [&](const ApiCall& c) { return learn.continueGame(c.accountId, c.fields); }),
        Execution::Blocking);
    router.add(
        "apiv2/learnings/do/answer",
        api.make(change, [&](const ApiCall& c) { return learn.answer(c.accountId, c.fields); }),
        Execution::Blocking);
    router.add("apiv2/learnings/do/end",
               api.make(change, [&](const ApiCall& c) { return learn.end(c.accountId, c.fields); }),
               Execution::Blocking);
}

}  // namespace zanfolino::server
