#include "api/api_endpoint.h"
#include "http/router.h"
#include "routes.h"

namespace zanfolino::server {

namespace {

constexpr const char* kOnlineStatusPage =
    "<!DOCTYPE html>\n<html lang=\"de\"><head><meta charset=\"utf-8\"><title>zanfolino</title>"
    "</head><body><p>online</p></body></html>\n";

constexpr const char* kStorePage =
    "<!DOCTYPE html>\n<html lang=\"de\"><head><meta charset=\"utf-8\">"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
    "<title>zanfolino</title></head><body><h1>zanfolino</h1>"
    "<p>zanfolino für dein Smartphone. Bald im App Store und bei Google Play.</p>"
    "</body></html>\n";

// A page for GET and HEAD (which arrives as GET); every other method is refused.
Handler page(const char* text) {
    return [text](const HttpRequest& request) {
        if (request.method != "GET") {
            return methodNotAllowed("GET, HEAD");
        }
        HttpResponse r;
        r.contentType = "text/html; charset=utf-8";
        r.body = text;
        return r;
    };
}

}  // namespace

void addAppRoutes(Router& router, const ApiEndpointFactory& api, const ServerConfig& config) {
    router.add("online-status.html", page(kOnlineStatusPage), Execution::Inline);
    router.add("site/store", page(kStorePage), Execution::Inline);

    const std::string appLink =
        config.game.appLink.empty() ? config.baseUrl + "site/store?id=2" : config.game.appLink;
    const nlohmann::json settings = {{"settings",
                                      {{"question_time", config.game.questionTime},
                                       {"rounds", config.game.rounds},
                                       {"sponsors_site", config.game.sponsorsPerPage},
                                       {"app_link", appLink},
                                       {"request_timeout", config.game.requestTimeout}}}};
    router.add(routePath(protocol::kSettings), api.makeFixed(protocol::kSettings, settings),
               Execution::Inline);
}

}  // namespace zanfolino::server
