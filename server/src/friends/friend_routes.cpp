#include "friends/friend_routes.h"
#include "api/api_endpoint.h"
#include "friends/friend_service.h"
#include "friends/player_search.h"
#include "http/router.h"

namespace zanfolino::server {

void addFriendRoutes(Router& router, const ApiEndpointFactory& api, FriendService& friends,
                     PlayerSearch& search) {
    router.add(routePath(protocol::kGetFriends),
               api.make(protocol::kGetFriends,
                        [&](const ApiCall& c) { return friends.friends(c.accountId); }),
               Execution::Blocking);
    router.add(routePath(protocol::kAddFriend),
               api.make(protocol::kAddFriend,
                        [&](const ApiCall& c) { return friends.addFriend(c.accountId, c.fields); }),
               Execution::Blocking);
    router.add(
        routePath(protocol::kRemoveFriend),
        api.make(protocol::kRemoveFriend,
                 [&](const ApiCall& c) { return friends.removeFriend(c.accountId, c.fields); }),
        Execution::Blocking);
    router.add(routePath(protocol::kSearch),
               api.make(protocol::kSearch,
                        [&](const ApiCall& c) { return search.search(c.accountId, c.fields); }),
               Execution::Blocking);
}

}  // namespace zanfolino::server
