#pragma once

class QObject;

namespace zanfolino {

class WebserviceConnector;

// The learn mode's part of the start-up: the handlers of the learn endpoints, the learn
// rounds plugged into the question screen, and the offline path of a round's answers.
// Connections last as long as `owner`.
void registerLearnAnswers(WebserviceConnector& connector, QObject& owner);

}  // namespace zanfolino
