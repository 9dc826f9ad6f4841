#pragma once

class QObject;

namespace zanfolino {

class WebserviceConnector;

// The media feature's part of the start-up: the handler of the image list answer.
void registerMediaAnswers(WebserviceConnector& connector, QObject& owner);

}  // namespace zanfolino
