/*
 * Declares the hookup of the duel and highscore endpoints, whose handlers keep references to both
 * services.
 */
#pragma once

namespace zanfolino::server {

class ApiEndpointFactory;
class DuelService;
class HighscoreService;
class Router;

void addDuelRoutes(Router& router, const ApiEndpointFactory& api, DuelService& duels,
                   HighscoreService& highscore);

}  // namespace zanfolino::server
