#pragma once

#include <QObject>

namespace zanfolino {

// The app's link to the platform's Facebook SDK. Builds without an SDK (the desktops) are not
// `ready`: a sign-in shows the Facebook error alert and nothing else happens.
class FacebookManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool ready READ available CONSTANT)

public:
    static FacebookManager& instance();
    FacebookManager();

    bool available() const { return _ready; }
    // Starts a Facebook sign-in.
    Q_INVOKABLE void login();
    // Closes the Facebook session.
    Q_INVOKABLE void logout();

private:
    bool _ready = false;
};

}  // namespace zanfolino
