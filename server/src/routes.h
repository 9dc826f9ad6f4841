#pragma once

#include <nlohmann/json.hpp>

#include "config.h"

namespace zanfolino::server {

class AccountService;
class ApiEndpointFactory;
class FriendService;
class PictureLibrary;
class Router;
class Storage;
class Clock;

// Each adds one group of routes to the router.
void addMediaRoutes(Router& router, const ApiEndpointFactory& api, const PictureLibrary& pictures,
                    const ServerConfig& config);
void addAccountRoutes(Router& router, const ApiEndpointFactory& api, AccountService& accounts);
void addFriendRoutes(Router& router, const ApiEndpointFactory& api, FriendService& friends);
void addDuelRoutes(Router& router, const ApiEndpointFactory& api);
void addAnalyticsRoutes(Router& router, Storage& storage, const Clock& clock);
void addSiteRoutes(Router& router, AccountService& accounts);

}  // namespace zanfolino::server
