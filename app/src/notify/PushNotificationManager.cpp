#include "notify/PushNotificationManager.h"

#include "core/Configuration.h"
#include "core/DialogManager.h"
#include "core/ViewHandler.h"
#include "duel/DuelRequests.h"
#include "net/WebserviceConnector.h"
#include "notify/NotificationManager.h"
#include "notify/PushPayload.h"
#include "platform/Platform.h"
#include "platform/SingleInstance.h"

namespace zanfolino {

PushNotificationManager& PushNotificationManager::instance() {
    return SingleInstance<PushNotificationManager>::get();
}

void PushNotificationManager::init() {
    PushService* push = Platform::current().push;
    if (_push != nullptr || push == nullptr || !push->supported()) {
        return;
    }
    _push = push;
    push->setUp(Configuration::GCM_SENDER_ID(), false);
    connect(push, &PushService::authorizationChanged, this,
            &PushNotificationManager::authorizationChanged);
    connect(push, &PushService::registered, this, &PushNotificationManager::registered);
    connect(push, &PushService::pushReceived, this, &PushNotificationManager::pushReceived);
    connect(push, &PushService::notificationSelected, this,
            &PushNotificationManager::notificationSelected);
    connect(push, &PushService::channelLost, this, &PushNotificationManager::channelLost);
    connect(push, &PushService::channelRestored, this, &PushNotificationManager::channelRestored);
    auto& connector = WebserviceConnector::instance();
    connect(&connector, &WebserviceConnector::isOnlineChanged, this, [this, &connector] {
        if (_channelDown && connector.isOnline()) {
            _push->reconnectNow();  // the service is back: so is its channel, most likely
        }
    });
    // Whatever loads the lists (the end of the round, say) loads what a push waited for.
    connect(&DuelRequests::instance(), &DuelRequests::activeGamesLoading, this,
            [this] { ViewHandler::instance().navigator()->cancelDeferred(this); });
    switch (push->authorization()) {
        case PushService::Authorization::Authorized:
            push->registerDevice();
            break;
        case PushService::Authorization::NotDetermined:
            push->requestAuthorization();
            break;
        case PushService::Authorization::Denied:
            break;
    }
}

void PushNotificationManager::setDeviceToken(const QString& token) {
    if (token == _deviceToken) {
        return;
    }
    _deviceToken = token;
    // The next login or registration hands it to the game service.
    WebserviceConnector::instance().setDeviceKey(token);
    emit deviceTokenChanged();
}

void PushNotificationManager::authorizationChanged(PushService::Authorization authorization) {
    if (authorization == PushService::Authorization::Authorized) {
        _push->registerDevice();
    }
}

void PushNotificationManager::registered(const QString& token) {
    setDeviceToken(token);
}

void PushNotificationManager::notificationSelected() {
    _push->registerDevice();  // refreshes the token
}

void PushNotificationManager::pushReceived(const QString& payload, bool launchedApp) {
    if (launchedApp) {
        return;  // the start loads everything anyway
    }
    const View::Reloaded reloaded = refreshScreen();
    const auto push = PushPayload::read(payload, Configuration::instance().isAndroid());
    if (!push) {
        return;
    }
    NotificationManager::instance().notify(push->text, push->count);
    if (push->code != PushPayload::CHALLENGE) {
        return;
    }
    // The challenge question needs the challenge from the duel lists, which a screen's own
    // reload (the summary's) does not load.
    if (reloaded == View::Reloaded::Own) {
        DuelRequests::instance().loadActiveGames();
    }
    if (ViewHandler::instance().navigator()->deferWhileUndisturbed(this, [this] { loadLists(); })) {
        return;
    }
    if (!push->text.isEmpty()) {
        DialogManager::instance().alert(push->text);
    }
}

void PushNotificationManager::channelLost() {
    _channelDown = true;
    DuelRequests::instance().setOnlineReloadDeferred(true);
}

void PushNotificationManager::channelRestored() {
    _channelDown = false;
    DuelRequests::instance().setOnlineReloadDeferred(false);
    loadLists();
}

void PushNotificationManager::loadLists() {
    ViewNavigator* navigator = ViewHandler::instance().navigator();
    if (navigator->deferWhileUndisturbed(this, [this] { loadLists(); })) {
        return;
    }
    View* view = navigator->activeView();
    if (view == nullptr || view->reload() != View::Reloaded::DuelLists) {
        DuelRequests::instance().loadActiveGames();
    }
}

View::Reloaded PushNotificationManager::refreshScreen() {
    View* view = ViewHandler::instance().navigator()->activeView();
    if (view != nullptr && view->undisturbed()) {
        return View::Reloaded::Nothing;  // a question on its clock is not disturbed
    }
    const View::Reloaded reloaded = view != nullptr ? view->reload() : View::Reloaded::Nothing;
    if (reloaded == View::Reloaded::Nothing) {
        DuelRequests::instance().loadActiveGames();
    }
    return reloaded;
}

}  // namespace zanfolino
