#include "account/FacebookManager.h"

#include "core/DialogManager.h"
#include "platform/SingleInstance.h"

namespace zanfolino {

FacebookManager& FacebookManager::instance() {
    return SingleInstance<FacebookManager>::get();
}

// No platform of this build offers a Facebook SDK yet, so the manager is never ready.
FacebookManager::FacebookManager() = default;

void FacebookManager::login() {
    // Without an SDK there is no session to open.
    DialogManager::instance().alert(
        QStringLiteral("Fehler"),
        QStringLiteral("Bei der Kommunikation mit Facebook ist ein Fehler aufgetreten. Bitte "
                       "versuchen Sie es später erneut."));
}

void FacebookManager::logout() {}

}  // namespace zanfolino
