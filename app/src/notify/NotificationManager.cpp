#include "notify/NotificationManager.h"

#include "core/ViewHandler.h"
#include "platform/LocalNotifications.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "platform/SingleInstance.h"

namespace zanfolino {

NotificationManager& NotificationManager::instance() {
    return SingleInstance<NotificationManager>::get();
}

void NotificationManager::init() {
    LocalNotifications* notifications = Platform::current().localNotifications;
    if (_initialised || notifications == nullptr || !notifications->supported()) {
        return;
    }
    _initialised = true;
    connect(notifications, &LocalNotifications::selected, this, &NotificationManager::selected);
    notifications->setUp();
}

void NotificationManager::notify(const QString& text, int count) {
    LocalNotifications* notifications = Platform::current().localNotifications;
    if (notifications == nullptr) {
        return;
    }
    LocalNotification notification;
    notification.id = Platform::current().random->bounded(IDENTIFIERS);
    notification.title = text;
    notification.body = text;
    notification.count = count;
    notification.vibrate = true;
    notification.delayMs = DELAY_MS;
    notification.smallIcon = SMALL_ICON;
    notification.colour = COLOUR;
    notification.largeIcon = LARGE_ICON;
    notifications->post(notification);
}

void NotificationManager::selected() {
    ViewHandler::instance().navigator()->popToFirstView();
}

}  // namespace zanfolino
