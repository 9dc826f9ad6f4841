#pragma once

namespace zanfolino::server {

class ApiEndpointFactory;
class PictureLibrary;
class Router;

// The pictures of the questions.
void addPictureRoutes(Router& router, const ApiEndpointFactory& api,
                      const PictureLibrary& pictures);

}  // namespace zanfolino::server
