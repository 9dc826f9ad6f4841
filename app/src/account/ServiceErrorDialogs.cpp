/*
 * Turns the connector's error and timeout signals into dialogs or a return to the first screen.
 * The constructor makes both connections, so the single instance must exist before the first error
 * for the player to see it. An error code selects the reaction, and a code without a case of its
 * own shows the service's message.
 */
#include "account/ServiceErrorDialogs.h"

#include "account/AccountFlow.h"
#include "core/DialogManager.h"
#include "core/ViewHandler.h"
#include "net/ServiceErrors.h"
#include "net/WebserviceConnector.h"
#include "platform/SingleInstance.h"

namespace zanfolino {

namespace {
const QString kError = QStringLiteral("Fehler");
const QString kTimeoutMessage =
    QStringLiteral("Ups, da ist etwas schief gelaufen. Bitte versuche es später noch einmal.");
const QString kCommunicationError = QStringLiteral(
    "Bei der Kommunikation ist ein Fehler aufgetreten. Bitte versuchen Sie es später erneut.");
}  // namespace

ServiceErrorDialogs& ServiceErrorDialogs::instance() {
    return SingleInstance<ServiceErrorDialogs>::get();
}

ServiceErrorDialogs::ServiceErrorDialogs() {
    auto& connector = WebserviceConnector::instance();
    connect(&connector, &WebserviceConnector::errorReply, this, &ServiceErrorDialogs::show);
    connect(&connector, &WebserviceConnector::timedOut, this, &ServiceErrorDialogs::timedOut);
}

void ServiceErrorDialogs::show(qint64 code, const QString& message) {
    auto& dialogs = DialogManager::instance();
    switch (code) {
        case ServiceError::SESSION_ENDED:
            // The app's own text replaces the service's message here.
            dialogs.alert(kError, kCommunicationError);
            break;
        case ServiceError::FACEBOOK_UNKNOWN:
            dialogs.askDialog(
                QStringLiteral("Facebook-Benutzer unbekannt"),
                [](bool yes) {
                    // A "no" changes nothing: the question closes and no registration starts.
                    if (yes) {
                        AccountFlow::startRegistration();
                    }
                },
                QStringLiteral("Leider ist dein Benutzeraccount bei uns noch nicht registriert. "
                               "Möchtest Du die Registrierung jetzt kostenlos durchführen?"));
            break;
        case ServiceError::GAME_GONE:
            // No dialog for this code: the message is dropped and the player just lands on the
            // first screen.
            ViewHandler::instance().navigator()->popToFirstView();
            break;
        default:
            dialogs.alert(kError, message);
            break;
    }
}

void ServiceErrorDialogs::timedOut() {
    ViewHandler::instance().navigator()->popToFirstView();
    auto& dialogs = DialogManager::instance();
    // Has to run before alert(), or it would take away the timeout message along with the older
    // dialogs.
    dialogs.clear();
    dialogs.alert(kError, kTimeoutMessage, true);
}

}  // namespace zanfolino
