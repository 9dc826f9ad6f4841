#pragma once

#include <QObject>
#include <QVariantMap>

namespace zanfolino {

// The account feature's requests and the handlers of their answers: sign-in, registration,
// the account's changes and the friends list. It gives the pipeline the session it asks for
// the token and signs the player out when the service ends the session.
class AccountRequests : public QObject {
    Q_OBJECT

public:
    static AccountRequests& instance();
    AccountRequests();

    void checkUsername(const QString& username);
    void checkEmail(const QString& email);
    // Fields from the caller: username and password, or facebook_token.
    void login(const QVariantMap& fields);
    // Fields from the caller: avatar_id, username, email, password; or facebook_token,
    // avatar_id, username.
    void registerUser(const QVariantMap& fields);
    // Takes the token along: the record forgets it right after this, and the service ends
    // this session also when the logout waits behind another request.
    void logout();
    // Sends the kept password as the old one and keeps the new one from then on.
    void changePassword(const QString& newPassword);
    void changeAvatar(int avatarId);
    void changeEmail(const QString& email);
    // An empty address shows an alert and sends nothing.
    void restorePassword(const QString& email);
    void getFriends();
    void addFriend(const QString& playerId);
    void removeFriend(const QString& playerId);
    // What a signed-in player sees first: the friends list here, the rest by playerDataLoading.
    void loadPlayerData();

signals:
    // loadPlayerData asked for the friends list: the features load the rest of the player's
    // data (the duel lists).
    void playerDataLoading();
};

}  // namespace zanfolino
