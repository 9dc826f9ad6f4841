#pragma once

namespace zanfolino::server {

class AnalyticsCapture;
class Router;

void addAnalyticsRoutes(Router& router, AnalyticsCapture& capture);

}  // namespace zanfolino::server
