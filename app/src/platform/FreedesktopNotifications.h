#pragma once

#include "platform/LocalNotifications.h"
#include "platform/Scheduler.h"

#include <QDBusConnection>
#include <QHash>
#include <QList>
#include <QSet>

namespace zanfolino {

// Local notifications on a Linux desktop: the freedesktop.org notification service on the
// session bus (org.freedesktop.Notifications). Each notification is handed over after its
// delay with its title, body, the app's picture and one action; the service's ActionInvoked
// for a notification the app posted is its selection. The service has no badges, vibration,
// small icons or colours; those properties are left out.
class FreedesktopNotifications final : public LocalNotifications {
    Q_OBJECT
public:
    static inline const QString SERVICE = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString PATH = QStringLiteral("/org/freedesktop/Notifications");
    static inline const QString INTERFACE = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString ACTION = QStringLiteral("default");

    // `assetFolder` is a folder on disk holding the app's packaged images by their path
    // ("assets/512.png" is <assetFolder>/assets/512.png), which the service reads.
    FreedesktopNotifications(Scheduler& scheduler, QDBusConnection bus, QString assetFolder,
                             QObject* parent = nullptr);
    ~FreedesktopNotifications() override;

    bool supported() const override;
    void setUp() override;
    void post(const LocalNotification& notification) override;
    // The notifications the service shows for the app, as far as its answers have arrived.
    qsizetype shown() const { return _shown.size(); }

    // Copies a packaged image (qrc:/Zanfolino/<path>) into `folder` when it is not there yet,
    // so that another process can read it; false when it cannot.
    static bool provideAsset(const QString& path, const QString& folder);

private slots:
    void onActionInvoked(uint serviceId, const QString& action);

private:
    static constexpr qsizetype REMEMBERED = 100;

    void show(const LocalNotification& notification);
    void remember(uint serviceId, int localId);

    Scheduler& _scheduler;
    QDBusConnection _bus;
    QString _assetFolder;
    bool _listening = false;
    QHash<uint, int> _shown;  // the service's id of each notification the app posted → its id
    QList<uint> _order;       // those ids, oldest first
    QSet<Scheduler::TimerId> _pending;
};

}  // namespace zanfolino
