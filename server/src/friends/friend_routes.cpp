#include "friends/friend_routes.h"
#include "api/api_endpoint.h"
#include "friends/friend_service.h"
#include "friends/player_search.h"
#include "http/router.h"

namespace zanfolino::server {

void addFriendRoutes(Router& router, const ApiEndpointFactory& api, FriendService& friends,
                     PlayerSearch& search) {
    //                       method app_id signed token
    const EndpointRules list{"GET", false, false, true};
    const EndpointRules change{"POST", false, true, true};

    router.add("apiv2/friends/get/friends",
               api.make(list, [&](const ApiCall& c) { return friends.friends(c.accountId); }),
               Execution::Blocking);
    router.add("apiv2/friends/set/friend",
               api.make(change,
                        [&](const ApiCall& c) { return friends.addFriend(c.accountId, c.fields); }),
               Execution::Blocking);
    router.add(
        "apiv2/friends/set/unfriend",
        api.make(change,
                 [&](const ApiCall& c) { return friends.removeFriend(c.accountId, c.fields); }),
        Execution::Blocking);
    router.add(
        "apiv2/players/get/search",
        api.make(list, [&](const ApiCall& c) { return search.search(c.accountId, c.fields); }),
        Execution::Blocking);
}

}  // namespace zanfolino::server
