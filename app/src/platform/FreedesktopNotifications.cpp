#include "platform/FreedesktopNotifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace zanfolino {

FreedesktopNotifications::FreedesktopNotifications(Scheduler& scheduler, QDBusConnection bus,
                                                   QString assetFolder, QObject* parent)
    : LocalNotifications(parent),
      _scheduler(scheduler),
      _bus(std::move(bus)),
      _assetFolder(std::move(assetFolder)) {}

FreedesktopNotifications::~FreedesktopNotifications() {
    for (const auto id : std::as_const(_pending)) {
        _scheduler.cancel(id);
    }
}

bool FreedesktopNotifications::supported() const {
    return _bus.isConnected();
}

void FreedesktopNotifications::setUp() {
    if (_listening || !supported()) {
        return;
    }
    // Matched on the service's name: only the notification service's own signals arrive.
    _listening = _bus.connect(SERVICE, PATH, INTERFACE, QStringLiteral("ActionInvoked"), this,
                              SLOT(onActionInvoked(uint, QString)));
}

void FreedesktopNotifications::post(const LocalNotification& notification) {
    if (!supported()) {
        return;
    }
    auto id = std::make_shared<Scheduler::TimerId>(Scheduler::NoTimer);
    *id = _scheduler.schedule(notification.delayMs, [this, notification, id] {
        _pending.remove(*id);
        show(notification);
    });
    _pending.insert(*id);
}

void FreedesktopNotifications::show(const LocalNotification& notification) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(SERVICE, PATH, INTERFACE, QStringLiteral("Notify"));
    QString icon;
    QVariantMap hints;
    if (!notification.largeIcon.isEmpty()) {
        const QString file = QDir(_assetFolder).filePath(notification.largeIcon);
        if (QFileInfo::exists(file)) {
            icon = QUrl::fromLocalFile(file).toString();
            hints.insert(QStringLiteral("image-path"), icon);
        }
    }
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("zanfolino"));
    call << QStringLiteral("zanfolino") << uint{0} << icon << notification.title
         << notification.body << QStringList{ACTION, QStringLiteral("Öffnen")} << hints << int{-1};
    auto* watcher = new QDBusPendingCallWatcher(_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, localId = notification.id](QDBusPendingCallWatcher* done) {
                const QDBusPendingReply<uint> reply = *done;
                if (!reply.isError()) {
                    remember(reply.value(), localId);
                }
                done->deleteLater();
            });
}

void FreedesktopNotifications::onActionInvoked(uint serviceId, const QString& action) {
    Q_UNUSED(action);  // the one action, or the service's own name for a click on the body
    const auto it = _shown.constFind(serviceId);
    if (it == _shown.constEnd()) {
        return;  // another application's notification
    }
    const int id = it.value();
    _shown.erase(it);
    _order.removeOne(serviceId);
    emit selected(id);
}

void FreedesktopNotifications::remember(uint serviceId, int localId) {
    // Services differ in whether a selection also reports the notification closed, and in
    // which order: the newest ones are kept instead, for as long as a user might look at them.
    if (_order.size() >= REMEMBERED) {
        _shown.remove(_order.takeFirst());
    }
    _shown.insert(serviceId, localId);
    _order.append(serviceId);
}

bool FreedesktopNotifications::provideAsset(const QString& path, const QString& folder) {
    const QString target = QDir(folder).filePath(path);
    if (QFileInfo::exists(target)) {
        return true;
    }
    QDir().mkpath(QFileInfo(target).absolutePath());
    return QFile::copy(QStringLiteral(":/Zanfolino/") + path, target);
}

}  // namespace zanfolino
