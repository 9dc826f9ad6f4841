#include "notify/PushNotificationManager.h"

#include "core/Configuration.h"
#include "core/DialogManager.h"
#include "core/ViewHandler.h"
#include "duel/DuelManager.h"
#include "duel/DuelRequests.h"
#include "duel/GameSummaryView.h"
#include "duel/QuestionView.h"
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
            [this] { _listsAfterRound = false; });
    connect(ViewHandler::instance().navigator(), &ViewNavigator::activeViewChanged, this,
            &PushNotificationManager::questionScreenLeft);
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
    if (push->code != PushPayload::CHALLENGE) {
        return;
    }
    // The challenge question needs the challenge from the duel lists, which the summary's
    // refresh does not load.
    if (ViewHandler::instance().navigator()->isActive<GameSummaryView>()) {
        DuelRequests::instance().loadActiveGames();
    }
    if (ViewHandler::instance().navigator()->isActive<QuestionView>()) {
        _listsAfterRound = true;
    } else if (!push->text.isEmpty()) {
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
    if (navigator->isActive<QuestionView>()) {
        _listsAfterRound = true;
        return;
    }
    if (navigator->isActive<GameSummaryView>()) {
        const QString gameId = DuelManager::instance().activeGameId();
        if (!gameId.isEmpty()) {
            DuelRequests::instance().getGameStatus(gameId);
        }
    }
    DuelRequests::instance().loadActiveGames();
}

void PushNotificationManager::questionScreenLeft() {
    if (!_listsAfterRound || ViewHandler::instance().navigator()->isActive<QuestionView>()) {
        return;
    }
    _listsAfterRound = false;
    loadLists();
}

void PushNotificationManager::refreshScreen() {
    ViewNavigator* navigator = ViewHandler::instance().navigator();
    if (navigator->isActive<QuestionView>()) {
        return;  // a question on its clock is not disturbed
    }
    if (navigator->isActive<GameSummaryView>()) {
        const QString gameId = DuelManager::instance().activeGameId();
        if (!gameId.isEmpty()) {
            DuelRequests::instance().getGameStatus(gameId);
        }
        return;
    }
    DuelRequests::instance().loadActiveGames();
}

}  // namespace zanfolino
