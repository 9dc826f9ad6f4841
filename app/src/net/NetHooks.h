#pragma once

#include <QList>
#include <QString>
#include <functional>

namespace zanfolino {

class WebserviceConnector;

// What the request pipeline needs from the layers above it, which it cannot name: the
// signed-in player's session, the duel lists, the start-up of the features and their answer
// handlers. The shell fills it in once at start-up (installFeatures), tests get the same
// through their platform doubles. A hook left empty does nothing and reads as signed out.
struct NetHooks {
    // The player's access token; empty while signed out.
    std::function<QString()> accessToken;
    std::function<bool()> signedIn;
    // The password the player signed in with, and the new one a password change keeps.
    std::function<QString()> password;
    std::function<void(const QString&)> keepPassword;
    // The service ended the session (error codes 0 and 1).
    std::function<void()> endSession;
    // The player agreed to register after a Facebook sign-in the service did not know.
    std::function<void()> startRegistration;
    // The duel lists are about to be loaded anew.
    std::function<void()> activeGamesLoading;
    // The first connectivity report: the picture caches and the sounds start.
    std::function<void()> startFeatures;
    // Each registers a feature's answer handlers; every new connector runs them, in order.
    QList<std::function<void(WebserviceConnector&)>> answerHandlers;

    static const NetHooks& current();
    static void install(NetHooks hooks);
};

}  // namespace zanfolino
