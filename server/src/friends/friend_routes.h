#pragma once

namespace zanfolino::server {

class ApiEndpointFactory;
class FriendService;
class PlayerSearch;
class Router;

// The friends lists and the player search.
void addFriendRoutes(Router& router, const ApiEndpointFactory& api, FriendService& friends,
                     PlayerSearch& search);

}  // namespace zanfolino::server
