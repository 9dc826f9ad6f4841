#include "notify/PushNotificationManager.h"

#include "core/Configuration.h"
#include "core/DialogManager.h"
#include "core/ViewHandler.h"
#include "duel/DuelManager.h"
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
    refreshScreen();
    const auto push = PushPayload::read(payload, Configuration::instance().isAndroid());
    if (!push) {
        return;
    }
    NotificationManager::instance().notify(push->text, push->count);
    if (push->code == PushPayload::CHALLENGE && !push->text.isEmpty()) {
        DialogManager::instance().alert(push->text);
    }
}

void PushNotificationManager::refreshScreen() {
    const QString active = ViewHandler::instance().navigator()->activeViewName();
    auto& connector = WebserviceConnector::instance();
    if (active == QLatin1String("QuestionView")) {
        return;  // a question on its clock is not disturbed
    }
    if (active == QLatin1String("GameSummaryView")) {
        const QString gameId = DuelManager::instance().activeGameId();
        if (!gameId.isEmpty()) {
            connector.getGameStatus(gameId);
        }
        return;
    }
    connector.loadActiveGames();
}

}  // namespace zanfolino
