#pragma once

#include "common/config.h"

namespace zanfolino::server {

class ApiEndpointFactory;
class Router;

// The app's routes are those of no subject: the online-status page, the store page and the
// settings. Each subject adds its own routes (`<subject>/*_routes.h`).
void addAppRoutes(Router& router, const ApiEndpointFactory& api, const ServerConfig& config);

}  // namespace zanfolino::server
