#pragma once

namespace zanfolino::server {

class AccountService;
class ApiEndpointFactory;
class Router;

void addAccountRoutes(Router& router, const ApiEndpointFactory& api, AccountService& accounts);
// The web page behind the password-reset link.
void addResetPageRoutes(Router& router, AccountService& accounts);

}  // namespace zanfolino::server
