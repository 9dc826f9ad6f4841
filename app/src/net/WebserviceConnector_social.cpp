// Friends, search, highscore and learn endpoints.
#include "net/WebserviceConnector.h"

namespace zanfolino {

void WebserviceConnector::installSocialHandlers() {}

}  // namespace zanfolino
