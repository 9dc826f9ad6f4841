#include "account/FacebookManager.h"

#include "account/AccountRequests.h"
#include "account/User.h"
#include "core/DialogManager.h"
#include "platform/AppSettings.h"
#include "platform/Platform.h"
#include "platform/SingleInstance.h"

namespace zanfolino {

namespace {
const QString kError = QStringLiteral("Fehler");
}  // namespace

FacebookManager& FacebookManager::instance() {
    return SingleInstance<FacebookManager>::get();
}

FacebookManager::FacebookManager() : _sdk(Platform::current().facebook) {
    _ready = _sdk != nullptr && _sdk->start();
}

void FacebookManager::login() {
    if (!_ready) {
        DialogManager::instance().alert(
            kError, QStringLiteral("Bei der Kommunikation mit Facebook ist ein Fehler "
                                   "aufgetreten. Bitte versuchen Sie es später erneut."));
        return;
    }
    // One set of listeners, whatever the number of sign-ins started; the first event of the
    // new session ends it.
    stopListening();
    _listening = connect(_sdk, &FacebookSdk::sessionEvent, this, &FacebookManager::onSessionEvent);
    _sdk->closeSession();
    _sdk->openSession(READ_PERMISSIONS);
}

void FacebookManager::onSessionEvent(const FacebookSdk::SessionEvent& event) {
    stopListening();
    auto& dialogs = DialogManager::instance();
    switch (event.kind) {
        case FacebookSdk::SessionEvent::Opened: {
            User& user = User::instance();
            user.setFacebookToken(event.accessToken);
            QVariantMap fields{{QStringLiteral("facebook_token"), user.facebookToken()}};
            if (!_registering) {
                AccountRequests::instance().login(fields);
                break;
            }
            fields.insert(QStringLiteral("avatar_id"), user.avatarId());
            fields.insert(QStringLiteral("username"), user.username());
            AccountRequests::instance().registerUser(fields);
            _registering = false;
            break;
        }
        case FacebookSdk::SessionEvent::OpenError:
            dialogs.alert(kError, QStringLiteral("Bei der Anmeldung über Facebook ist ein Fehler "
                                                 "aufgetreten."));
            break;
        case FacebookSdk::SessionEvent::OpenDisabled:
            dialogs.alert(kError,
                          QStringLiteral("Die Anmeldung über Facebook war nicht erfolgreich."));
            break;
        case FacebookSdk::SessionEvent::Info:
        case FacebookSdk::SessionEvent::OpenCancelled:
            break;
    }
}

void FacebookManager::stopListening() {
    if (_listening) {
        disconnect(_listening);
        _listening = {};
    }
}

void FacebookManager::logout() {
    if (!_ready) {
        return;
    }
    stopListening();
    _sdk->closeSession();
}

FacebookSdk::LinkContent FacebookManager::shareContent() {
    QString description =
        QStringLiteral("Lasst uns zanfolino spielen. Ihr findet mich unter dem Namen {0}!");
    description.replace(QStringLiteral("{0}"), User::instance().username());
    return {QStringLiteral("zanfolino"), description,
            QUrl(AppSettings::current().baseUrl + STORE_PATH)};
}

void FacebookManager::postWall() {
    if (_ready && _sdk->canShowLinkContent()) {
        _sdk->showShareDialog(shareContent());
    }
}

void FacebookManager::postMessenger() {
    // The share dialog's test decides for the message dialog too.
    if (_ready && _sdk->canShowLinkContent()) {
        _sdk->showMessageDialog(shareContent());
    }
}

}  // namespace zanfolino
