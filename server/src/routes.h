#pragma once

#include <nlohmann/json.hpp>

#include "config.h"

namespace zanfolino::server {

class AccountService;
class ApiEndpointFactory;
class PictureLibrary;
class Router;
class Storage;
class Clock;

// Each adds one group of routes to the router.
void addMediaRoutes(Router& router, const ApiEndpointFactory& api, const PictureLibrary& pictures,
                    const ServerConfig& config);
void addAccountRoutes(Router& router, const ApiEndpointFactory& api, AccountService& accounts);
void addAnalyticsRoutes(Router& router, Storage& storage, const Clock& clock);
void addSiteRoutes(Router& router, AccountService& accounts);

}  // namespace zanfolino::server
