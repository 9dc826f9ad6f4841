#pragma once

#include <QObject>
#include <QString>

namespace zanfolino {

// The social feature's requests and the handlers of their answers: the player search and the
// highscore. (The friends list and its changes are the account's.)
class SocialRequests : public QObject {
    Q_OBJECT

public:
    static SocialRequests& instance();
    SocialRequests();

    // Also an empty name: the service answers it with an empty list.
    void searchForPlayer(const QString& username);
    void getHighscore();
};

}  // namespace zanfolino
