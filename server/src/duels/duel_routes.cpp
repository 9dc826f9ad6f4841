#include "api/api_endpoint.h"
#include "http/router.h"
#include "routes.h"

namespace zanfolino::server {

void addDuelRoutes(Router& router, const ApiEndpointFactory& api) {
    // The app reads all four lists of every answer. There are no duels yet, so they are empty
    // for every player; the token is still checked, on a worker since that reads the storage.
    const EndpointRules tokenGet{"GET", false, false, true};
    const nlohmann::json activeGames = {{"challenged", nlohmann::json::array()},
                                        {"games", nlohmann::json::array()},
                                        {"finished", nlohmann::json::array()},
                                        {"challenges", nlohmann::json::array()}};
    router.add("apiv2/games/get/activegames", api.makeFixed(tokenGet, activeGames),
               Execution::Blocking);
}

}  // namespace zanfolino::server
