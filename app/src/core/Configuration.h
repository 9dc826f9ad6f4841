#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

namespace zanfolino {

// What the whole app shares: the data folder, the UI flags by which each screen tells the
// shell which parts of the main window to show, the screen size, the values of the service's
// settings, the input filters, the version and the count of image caches still at work.
class Configuration : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString baseFolder READ baseFolder CONSTANT)
    Q_PROPERTY(bool isAndroid READ isAndroid CONSTANT)
    Q_PROPERTY(
        bool hasNavigation READ hasNavigation WRITE setHasNavigation NOTIFY hasNavigationChanged)
    Q_PROPERTY(bool hasBack READ hasBack WRITE setHasBack NOTIFY propertyChange)
    Q_PROPERTY(bool hasSettings READ hasSettings WRITE setHasSettings NOTIFY hasSettingsChanged)
    Q_PROPERTY(bool hasSurrender READ hasSurrender WRITE setHasSurrender NOTIFY hasSurrenderChanged)
    Q_PROPERTY(bool hasInfo READ hasInfo WRITE setHasInfo NOTIFY hasInfoChanged)
    Q_PROPERTY(bool hasFriendDelete READ hasFriendDelete WRITE setHasFriendDelete NOTIFY
                   hasFriendDeleteChanged)
    Q_PROPERTY(bool hasBanner READ hasBanner WRITE setHasBanner NOTIFY hasBannerChanged)
    Q_PROPERTY(bool isScrolling READ isScrolling WRITE setIsScrolling NOTIFY isScrollingChanged)
    Q_PROPERTY(qreal width READ width WRITE setWidth NOTIFY widthChanged)
    Q_PROPERTY(qreal height READ height WRITE setHeight NOTIFY heightChanged)
    Q_PROPERTY(QObject* splash READ splash WRITE setSplash NOTIFY splashChanged)
    Q_PROPERTY(QVariantList searchResults READ searchResults WRITE setSearchResults NOTIFY
                   searchResultsChanged)
    Q_PROPERTY(QString download READ download WRITE setDownload NOTIFY downloadChanged)
    Q_PROPERTY(int sponsorsPerSite READ sponsorsPerSite WRITE setSponsorsPerSite NOTIFY
                   sponsorsPerSiteChanged)
    Q_PROPERTY(
        int requestTimeout READ requestTimeout WRITE setRequestTimeout NOTIFY requestTimeoutChanged)
    Q_PROPERTY(QString version READ version CONSTANT)

public:
    // Character filters of the account forms (restrict syntax, see RestrictFilter).
    static inline const QString USERNAME_RESTRICT =
        QStringLiteral(u"äÄöÖüÜßA-Za-z0-9\\^ \\_\\-@*.<>{}[]^ ");
    static inline const QString PASSWORD_RESTRICT = USERNAME_RESTRICT;
    static inline const QString EMAIL_RESTRICT = QStringLiteral("A-Za-z0-9 \\_\\-.@");
    static QString GCM_SENDER_ID();

    static Configuration& instance();
    Configuration();

    QString baseFolder() const { return _baseFolder; }
    bool isAndroid() const { return _isAndroid; }

    bool hasNavigation() const { return _hasNavigation; }
    void setHasNavigation(bool value);
    bool hasBack() const { return _hasBack; }
    void setHasBack(bool value);
    bool hasSettings() const { return _hasSettings; }
    void setHasSettings(bool value);
    bool hasSurrender() const { return _hasSurrender; }
    void setHasSurrender(bool value);
    bool hasInfo() const { return _hasInfo; }
    void setHasInfo(bool value);
    bool hasFriendDelete() const { return _hasFriendDelete; }
    void setHasFriendDelete(bool value);
    bool hasBanner() const { return _hasBanner; }
    void setHasBanner(bool value);
    bool isScrolling() const { return _isScrolling; }
    void setIsScrolling(bool value);

    qreal width() const { return _width; }
    void setWidth(qreal value);
    qreal height() const { return _height; }
    void setHeight(qreal value);

    QObject* splash() const { return _splash; }
    void setSplash(QObject* splash);
    // Takes the splash overlay off the window; a second call does nothing.
    void removeSplash();

    QVariantList searchResults() const { return _searchResults; }
    void setSearchResults(const QVariantList& value);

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
    void hasNavigationChanged();
    void propertyChange(const QString& property);
    void hasSettingsChanged();
    void hasSurrenderChanged();
    void hasInfoChanged();
    void hasFriendDeleteChanged();
    void hasBannerChanged();
    void isScrollingChanged();
    void widthChanged();
    void heightChanged();
    void splashChanged();
    void searchResultsChanged();
    void downloadChanged();
    void sponsorsPerSiteChanged();
    void requestTimeoutChanged();
    void imageCachesDone();

private:
    QString _baseFolder;
    bool _isAndroid = true;
    bool _hasNavigation = false;
    bool _hasBack = true;
    bool _hasSettings = true;
    bool _hasSurrender = false;
    bool _hasInfo = false;
    bool _hasFriendDelete = false;
    bool _hasBanner = false;
    bool _isScrolling = true;
    qreal _width = 0;
    qreal _height = 0;
    QPointer<QObject> _splash;
    QVariantList _searchResults;
    QString _download;
    int _sponsorsPerSite = 0;
    int _requestTimeout = 10;
    unsigned _waiters = 0;
};

}  // namespace zanfolino
