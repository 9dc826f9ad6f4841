#pragma once

namespace zanfolino::server {

class ApiEndpointFactory;
class LearnService;
class Router;

void addLearnRoutes(Router& router, const ApiEndpointFactory& api, LearnService& learn);

}  // namespace zanfolino::server
