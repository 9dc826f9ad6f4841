#include "duel/DuelAnswers.h"

#include "duel/DuelManager.h"
#include "net/WebserviceConnector.h"

namespace zanfolino {

void registerDuelAnswers(WebserviceConnector& connector, QObject& owner) {
    QObject::connect(&connector, &WebserviceConnector::activeGamesLoading, &owner,
                     [] { DuelManager::instance().flush(); });
}

}  // namespace zanfolino
