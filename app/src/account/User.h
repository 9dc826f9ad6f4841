#pragma once

#include <QObject>
#include <QString>

namespace zanfolino {

// The player who uses the app on this device: identity at the service and access token.
class User : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString loginStatus READ loginStatus WRITE setLoginStatus NOTIFY loginStatusChanged)
    Q_PROPERTY(QString accessToken READ accessToken WRITE setAccessToken NOTIFY accessTokenChanged)
    Q_PROPERTY(quint32 id READ id WRITE setId NOTIFY idChanged)

public:
    static inline const QString LOGGEDIN = QStringLiteral("loggedin");
    static inline const QString LOGGEDOUT = QStringLiteral("loggedout");

    static User& instance();

    QString loginStatus() const { return _loginStatus; }
    void setLoginStatus(const QString& status);
    QString accessToken() const { return _accessToken; }
    void setAccessToken(const QString& token);
    quint32 id() const { return _id; }
    void setId(quint32 id);

    // Forgets the signed-in identity and returns to the first screen.
    void clear();

signals:
    void loginStatusChanged();
    void accessTokenChanged();
    void idChanged();

private:
    QString _loginStatus;
    QString _accessToken;
    quint32 _id = 0;
};

}  // namespace zanfolino
