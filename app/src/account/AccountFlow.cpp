#include "account/AccountFlow.h"

#include "account/RegistrationAvatarView.h"
#include "account/RegistrationPasswordView.h"
#include "account/RegistrationUserView.h"
#include "core/DialogManager.h"
#include "core/ViewHandler.h"

namespace zanfolino {

namespace {
const QString kError = QStringLiteral("Fehler");

ViewNavigator& navigator() {
    return *ViewHandler::instance().navigator();
}
}  // namespace

void AccountFlow::usernameChecked(bool available) {
    if (available) {
        navigator().push<RegistrationUserView>();
        return;
    }
    DialogManager::instance().alert(
        kError,
        QStringLiteral("Der Benutzername wird bereits verwendet. Bitte wähle einen anderen."));
}

void AccountFlow::emailChecked(bool available) {
    if (available) {
        navigator().push<RegistrationPasswordView>({.change = false});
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
    navigator().push<RegistrationAvatarView>();
}

}  // namespace zanfolino
