#pragma once

#include "account/Player.h"
#include "account/PlayerRow.h"
#include "platform/ListModel.h"
#include "platform/QmlInstance.h"
#include "platform/SingleInstance.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

namespace zanfolino {

// The record of the player who uses the app on this device: identity at the service, access
// token, password, avatar, sound preference and friends. Decides whether the app counts as
// signed in and keeps that state across restarts in the user file "user.json" (the password
// and the token go to the platform's credential store, never into the file). Signing in and
// out is SignIn's.
class User : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString loginStatus READ loginStatus WRITE setLoginStatus NOTIFY loginStatusChanged)
    Q_PROPERTY(QString username READ username WRITE setUsername NOTIFY usernameChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    // The POSITION of the chosen avatar in AvatarProvider::names(); 999 until first set.
    Q_PROPERTY(quint32 avatarPosition READ avatarPosition WRITE setAvatarPosition NOTIFY
                   avatarPositionChanged)
    // The avatar's id at the service: the name at position `avatarPosition`.
    Q_PROPERTY(quint32 avatarId READ avatarId WRITE setAvatarId NOTIFY avatarIdChanged)
    // Announces "facebookToken" on every assignment, equal or not.
    Q_PROPERTY(QString facebookToken READ facebookToken WRITE setFacebookToken NOTIFY facebookToken)
    Q_PROPERTY(QString accessToken READ accessToken WRITE setAccessToken NOTIFY accessTokenChanged)
    Q_PROPERTY(quint32 id READ id WRITE setId NOTIFY idChanged)
    // Sound effects on.
    Q_PROPERTY(bool sound READ sound WRITE setSound NOTIFY soundChanged)
    // The friend records of the last friends answer, each with "friend" = true, as a list model
    // for the screens' friend lists (PlayerRow's roles); friendsChanged when they change.
    Q_PROPERTY(zanfolino::ListModelBase* friendList READ friendList CONSTANT)
    // Mirror of username, avatarId and id; a new object at every rebuild, the previous one
    // deleted once the event that replaced it is over.
    Q_PROPERTY(zanfolino::Player* player READ player NOTIFY playerChanged)

public:
    // QML shares the app's one instance.
    static User* create(QQmlEngine*, QJSEngine*) { return qmlInstance(instance()); }
    static inline const QString LOGGEDIN = QStringLiteral("loggedin");
    static inline const QString LOGGEDOUT = QStringLiteral("loggedout");
    static inline const QString USER_FILE = QStringLiteral("user.json");
    // Names of the credential-store entries.
    static inline const QString PASSWORD_ENTRY = QStringLiteral("password");
    static inline const QString TOKEN_ENTRY = QStringLiteral("accessToken");

    static User& instance();

    QString loginStatus() const { return _loginStatus; }
    void setLoginStatus(const QString& status);
    QString username() const { return _username; }
    void setUsername(const QString& username);
    QString password() const { return _password; }
    void setPassword(const QString& password);
    QString email() const { return _email; }
    void setEmail(const QString& email);
    quint32 avatarPosition() const { return _avatarPosition; }
    // Also sets avatarId (without its event) from the avatar cache's names. A position of
    // -1 (an id not in the cache) arrives as 4294967295 and gives the id 0. The same position
    // again still brings avatarId back to that position's id (announced as its own change),
    // so that the record never holds an id and a position of two different avatars.
    void setAvatarPosition(quint32 position);
    quint32 avatarId() const { return _avatarId; }
    void setAvatarId(quint32 avatarId);
    QString facebookToken() const { return _facebookToken; }
    void setFacebookToken(const QString& token);
    QString accessToken() const { return _accessToken; }
    // Saves the record before announcing the change.
    void setAccessToken(const QString& token);
    quint32 id() const { return _userId; }
    void setId(quint32 id);
    bool sound() const { return _sound; }
    // Saves the record and reports the switch to the analytics tracker.
    void setSound(bool on);
    // The records of friendList.
    QList<QVariantMap> friends() const;
    void setFriends(const QVariantList& friends);
    ListModelBase* friendList() { return &_friendList; }
    Player* player() const { return _player; }

    // Loads the user file when there is one. The start screen calls it every time it shows.
    void init();
    // Writes the user file and the credential entries while signed in (token and id), deletes
    // them when both are empty; the mixed cases write and delete nothing.
    void save();
    // Forgets the signed-in identity and returns to the first screen; name, e-mail, password,
    // avatar, sound and friends stay in memory.
    void clear();
    // Whether a friend record has this player id (12 and "12" are equal).
    bool isFriend(const QString& playerId) const;

    // The path of the user file.
    QString userFile() const;

signals:
    void loginStatusChanged();
    void usernameChanged();
    void passwordChanged();
    void emailChanged();
    void avatarPositionChanged();
    void avatarIdChanged();
    void facebookToken(const QString& token);
    void accessTokenChanged();
    void idChanged();
    void soundChanged();
    void friendsChanged();
    void playerChanged();

private:
    // Made once, by instance(): QML's singleton is that instance, never one of its own.
    friend class SingleInstance<User>;
    User();
    void updatePlayer();
    // Asks the service for the friends list and the active duels.
    void loadUserData();
    QJsonObject fileObject() const;
    bool writeFile();
    void deleteStored();
    // Reads the user file; a file that cannot be read as a JSON object counts as none.
    std::optional<QJsonObject> readFile() const;

    QString _loginStatus;
    QString _username;
    QString _password;
    QString _email;
    quint32 _avatarPosition = 999;
    quint32 _avatarId = 0;
    QString _facebookToken;
    QString _accessToken;
    quint32 _userId = 0;
    bool _sound = true;
    ListModel<PlayerRow> _friendList;
    QPointer<Player> _player;
};

}  // namespace zanfolino
