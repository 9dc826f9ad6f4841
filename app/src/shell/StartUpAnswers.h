#pragma once

namespace zanfolino {

class WebserviceConnector;

// Registers the handlers of the settings and of the picture lists with the connector.
void installStartUpAnswers(WebserviceConnector& connector);

}  // namespace zanfolino
