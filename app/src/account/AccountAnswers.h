#pragma once

class QObject;

namespace zanfolino {

class WebserviceConnector;

// The account feature's part of the start-up: the handlers of the account endpoints and the
// friends list, the session the pipeline asks for the token, and what follows when the
// service ends the session or the player chooses to register. Connections last as long as
// `owner`.
void registerAccountAnswers(WebserviceConnector& connector, QObject& owner);

}  // namespace zanfolino
