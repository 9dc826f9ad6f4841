#include "accounts/account_routes.h"
#include "accounts/account_service.h"
#include "api/api_endpoint.h"
#include "http/router.h"

namespace zanfolino::server {

void addAccountRoutes(Router& router, const ApiEndpointFactory& api, AccountService& accounts) {
    const auto add = [&](const protocol::Endpoint& endpoint, ApiHandler handler,
                         Execution execution = Execution::Blocking) {
        router.add(routePath(endpoint), api.make(endpoint, std::move(handler)), execution);
    };
    add(protocol::kCheckUsername,
        [&](const ApiCall& c) { return accounts.checkUsername(c.fields); });
    add(protocol::kCheckEmail, [&](const ApiCall& c) { return accounts.checkEmail(c.fields); });
    add(
        protocol::kRegister,
        [&](const ApiCall& c) { return accounts.registerAccount(c.fields, c.caller); },
        Execution::Hashing);
    add(
        protocol::kLogin, [&](const ApiCall& c) { return accounts.login(c.fields, c.caller); },
        Execution::Hashing);
    add(protocol::kLogout, [&](const ApiCall& c) { return accounts.logout(c.accessToken); });
    add(
        protocol::kChangePassword,
        [&](const ApiCall& c) { return accounts.changePassword(c.accountId, c.fields); },
        Execution::Hashing);
    add(protocol::kAvatar,
        [&](const ApiCall& c) { return accounts.setAvatar(c.accountId, c.fields); });
    add(protocol::kChangeEmail,
        [&](const ApiCall& c) { return accounts.setEmail(c.accountId, c.fields); });
    add(protocol::kRestore,
        [&](const ApiCall& c) { return accounts.forgetPassword(c.fields, c.caller); });
}

}  // namespace zanfolino::server
