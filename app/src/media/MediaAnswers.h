#pragma once

namespace zanfolino {

class WebserviceConnector;

// The media feature's part of the start-up: the handler of the image list answer.
void registerMediaAnswers(WebserviceConnector& connector);

}  // namespace zanfolino
