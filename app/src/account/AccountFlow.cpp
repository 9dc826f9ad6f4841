#include "account/AccountFlow.h"

#include "shell/DialogManager.h"
#include "shell/ViewHandler.h"

namespace zanfolino {

namespace {
const QString kError = QStringLiteral("Fehler");

ViewNavigator& navigator() {
    return *ViewHandler::instance().navigator();
}
}  // namespace

void AccountFlow::usernameChecked(bool available) {
    if (available) {
        navigator().pushView(QStringLiteral("RegistrationUserView"),
                             QStringLiteral("registration"));
        return;
    }
    DialogManager::instance().alert(
        kError,
        QStringLiteral("Der Benutzername wird bereits verwendet. Bitte wähle einen anderen."));
}

void AccountFlow::emailChecked(bool available) {
    if (available) {
        navigator().pushView(QStringLiteral("RegistrationPasswordView"),
                             QStringLiteral("registration"));
        return;
    }
    DialogManager::instance().alert(
        kError,
        QStringLiteral("Diese E-Mail-Adresse wird bereits verwendet. Bitte wähle eine andere."));
}

void AccountFlow::passwordRestoreSent() {
    navigator().popToFirstView();
    DialogManager::instance().toast(QStringLiteral("Bitte prüfe deine Emails!"));
}

void AccountFlow::startRegistration() {
    navigator().popToFirstView();
    navigator().pushView(QStringLiteral("RegistrationAvatarView"));
}

}  // namespace zanfolino
