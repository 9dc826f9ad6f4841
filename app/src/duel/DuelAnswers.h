#pragma once

class QObject;

namespace zanfolino {

class WebserviceConnector;

// The duel feature's part of the start-up: the handlers of the duel endpoints, and the duel
// lists emptied whenever the active games are asked for. Connections last as long as `owner`.
void registerDuelAnswers(WebserviceConnector& connector, QObject& owner);

}  // namespace zanfolino
