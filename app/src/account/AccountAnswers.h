#pragma once

namespace zanfolino {

class WebserviceConnector;

// Registers the handlers of the account endpoints' answers with the connector.
void installAccountAnswers(WebserviceConnector& connector);
// Registers the handler of the friends list.
void installFriendsAnswers(WebserviceConnector& connector);

}  // namespace zanfolino
