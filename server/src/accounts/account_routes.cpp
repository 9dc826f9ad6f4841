#include "accounts/account_routes.h"
#include "accounts/account_service.h"
#include "api/api_endpoint.h"
#include "http/router.h"

namespace zanfolino::server {

void addAccountRoutes(Router& router, const ApiEndpointFactory& api, AccountService& accounts) {
    //                        method  app_id signed token
    const EndpointRules check{"GET", true, false, false};
    const EndpointRules device{"POST", false, true, false};
    const EndpointRules tokenOnly{"POST", false, false, true};
    const EndpointRules signedToken{"POST", false, true, true};
    const EndpointRules signedOnly{"POST", false, true, false};

    const auto add = [&](const char* path, EndpointRules rules, ApiHandler handler,
                         Execution execution = Execution::Blocking) {
        router.add(std::string("apiv2/") + path, api.make(rules, std::move(handler)), execution);
    };
    add("players/do/checkusername", check,
        [&](const ApiCall& c) { return accounts.checkUsername(c.fields); });
    add("players/do/checkemail", check,
        [&](const ApiCall& c) { return accounts.checkEmail(c.fields); });
    add(
        "players/do/register", device,
        [&](const ApiCall& c) { return accounts.registerAccount(c.fields, c.caller); },
        Execution::Hashing);
    add(
        "players/do/login", device,
        [&](const ApiCall& c) { return accounts.login(c.fields, c.caller); }, Execution::Hashing);
    add("players/do/logout", tokenOnly,
        [&](const ApiCall& c) { return accounts.logout(c.accessToken); });
    add(
        "players/do/changepassword", signedToken,
        [&](const ApiCall& c) { return accounts.changePassword(c.accountId, c.fields); },
        Execution::Hashing);
    add("players/set/avatar", signedToken,
        [&](const ApiCall& c) { return accounts.setAvatar(c.accountId, c.fields); });
    add("players/set/email", signedToken,
        [&](const ApiCall& c) { return accounts.setEmail(c.accountId, c.fields); });
    add("players/do/forgetpassword", signedOnly,
        [&](const ApiCall& c) { return accounts.forgetPassword(c.fields, c.caller); });
}

}  // namespace zanfolino::server
