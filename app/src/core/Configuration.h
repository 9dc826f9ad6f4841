#pragma once

#include "platform/QmlInstance.h"
#include "platform/SingleInstance.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace zanfolino {

// What the whole app shares: the data folder, the screen size, the values of the service's
// settings, the input filters, the version and the count of image caches still at work. What
// the main window shows around a screen is the screen's own (View::chrome, ScreenChrome).
class Configuration : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString baseFolder READ baseFolder CONSTANT)
    Q_PROPERTY(bool isAndroid READ isAndroid CONSTANT)
    Q_PROPERTY(qreal width READ width WRITE setWidth NOTIFY widthChanged)
    Q_PROPERTY(qreal height READ height WRITE setHeight NOTIFY heightChanged)
    Q_PROPERTY(QObject* splash READ splash WRITE setSplash NOTIFY splashChanged)
    Q_PROPERTY(QString download READ download WRITE setDownload NOTIFY downloadChanged)
    Q_PROPERTY(int sponsorsPerSite READ sponsorsPerSite WRITE setSponsorsPerSite NOTIFY
                   sponsorsPerSiteChanged)
    Q_PROPERTY(
        int requestTimeout READ requestTimeout WRITE setRequestTimeout NOTIFY requestTimeoutChanged)
    Q_PROPERTY(QString version READ version CONSTANT)

public:
    // QML shares the app's one instance.
    static Configuration* create(QQmlEngine*, QJSEngine*) { return qmlInstance(instance()); }
    // Character filters of the account forms (restrict syntax, see RestrictFilter).
    static inline const QString USERNAME_RESTRICT =
        QStringLiteral(u"äÄöÖüÜßA-Za-z0-9\\^ \\_\\-@*.<>{}[]^ ");
    static inline const QString PASSWORD_RESTRICT = USERNAME_RESTRICT;
    static inline const QString EMAIL_RESTRICT = QStringLiteral("A-Za-z0-9 \\_\\-.@");
    static QString GCM_SENDER_ID();

    static Configuration& instance();

    QString baseFolder() const { return _baseFolder; }
    bool isAndroid() const { return _isAndroid; }

    qreal width() const { return _width; }
    void setWidth(qreal value);
    qreal height() const { return _height; }
    void setHeight(qreal value);

    QObject* splash() const { return _splash; }
    void setSplash(QObject* splash);
    // Takes the splash overlay off the window; a second call does nothing.
    void removeSplash();

    QString download() const { return _download; }
    void setDownload(const QString& value);
    int sponsorsPerSite() const { return _sponsorsPerSite; }
    void setSponsorsPerSite(int value);
    int requestTimeout() const { return _requestTimeout; }
    void setRequestTimeout(int seconds);

    QString version() const;

    // The image caches still at work; when the last is done, the start-up goes on (the shell
    // shows the sponsor splash).
    unsigned waiterCount() const { return _waiters; }
    void registerWaiter();
    void clearWaiter();

signals:
    void widthChanged();
    void heightChanged();
    void splashChanged();
    void downloadChanged();
    void sponsorsPerSiteChanged();
    void requestTimeoutChanged();
    void imageCachesDone();

private:
    // Made once, by instance(): QML's singleton is that instance, never one of its own.
    friend class SingleInstance<Configuration>;
    Configuration();
    QString _baseFolder;
    bool _isAndroid = true;
    qreal _width = 0;
    qreal _height = 0;
    QPointer<QObject> _splash;
    QString _download;
    int _sponsorsPerSite = 0;
    int _requestTimeout = 10;
    unsigned _waiters = 0;
};

}  // namespace zanfolino
