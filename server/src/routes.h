#pragma once

#include <nlohmann/json.hpp>

#include "common/config.h"

namespace zanfolino::server {

class AccountService;
class AnalyticsCapture;
class ApiEndpointFactory;
class DuelService;
class HighscoreService;
class FriendService;
class LearnService;
class PlayerSearch;
class PictureLibrary;
class Router;
class Storage;
class Clock;

// Each adds one group of routes to the router. The app's routes are those of no subject: the
// online-status page, the store page and the settings.
void addAppRoutes(Router& router, const ApiEndpointFactory& api, const ServerConfig& config);
void addPictureRoutes(Router& router, const ApiEndpointFactory& api,
                      const PictureLibrary& pictures);
void addAccountRoutes(Router& router, const ApiEndpointFactory& api, AccountService& accounts);
// The friends lists and the player search.
void addFriendRoutes(Router& router, const ApiEndpointFactory& api, FriendService& friends,
                     PlayerSearch& search);
void addDuelRoutes(Router& router, const ApiEndpointFactory& api, DuelService& duels,
                   HighscoreService& highscore);
void addLearnRoutes(Router& router, const ApiEndpointFactory& api, LearnService& learn);
void addAnalyticsRoutes(Router& router, AnalyticsCapture& capture);
// The web page behind the password-reset link.
void addResetPageRoutes(Router& router, AccountService& accounts);

}  // namespace zanfolino::server
