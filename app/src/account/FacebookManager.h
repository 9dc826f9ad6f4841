#pragma once

#include "platform/FacebookSdk.h"
#include "platform/QmlInstance.h"
#include "platform/SingleInstance.h"

#include <QObject>

namespace zanfolino {

// The app's link to the platform's Facebook SDK: signing in (and registering) with a Facebook
// account, whose token the service turns into the app's own, and sharing the invitation as a
// post or a Messenger message. Where the SDK is missing or does not start, the manager is not
// `ready`: a sign-in shows the Facebook error alert and the rest does nothing.
class FacebookManager : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool ready READ available CONSTANT)

public:
    // QML shares the app's one instance.
    static FacebookManager* create(QQmlEngine*, QJSEngine*) { return qmlInstance(instance()); }
    // Asked of every sign-in.
    static inline const QStringList READ_PERMISSIONS{QStringLiteral("public_profile"),
                                                     QStringLiteral("email")};
    // Below the service's base URL: the store page that shares link to.
    static inline const QString STORE_PATH = QStringLiteral("site/store?id=2");

    static FacebookManager& instance();
    // Starts the platform's SDK once; `ready` keeps its answer for the run.

    bool available() const { return _ready; }
    // Starts a Facebook sign-in; a token goes to the service as a login, or as a registration
    // (with the record's avatar id and name) while `registering` is set, which it then clears.
    Q_INVOKABLE void login();
    // The next Facebook sign-in registers the player.
    bool registering() const { return _registering; }
    void setRegistering(bool registering) { _registering = registering; }
    // Closes the Facebook session.
    Q_INVOKABLE void logout();
    // The share dialog and the message dialog with the share content.
    void postWall();
    void postMessenger();

    // Title, the invitation with the player's name, and the store link.
    static FacebookSdk::LinkContent shareContent();

private:
    // Made once, by instance(): QML's singleton is that instance, never one of its own.
    friend class SingleInstance<FacebookManager>;
    FacebookManager();
    void onSessionEvent(const FacebookSdk::SessionEvent& event);
    void stopListening();

    FacebookSdk* _sdk = nullptr;
    bool _ready = false;
    bool _registering = false;
    QMetaObject::Connection _listening;
};

}  // namespace zanfolino
