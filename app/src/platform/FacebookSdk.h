#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace zanfolino {

// What the app needs of a Facebook SDK: a sign-in that yields a Facebook access token, and the
// share and message dialogs for a link. The service turns the token into the app's own account.
class FacebookSdk : public QObject {
    Q_OBJECT
public:
    // The end of an interactive session opening. Exactly one arrives per openSession(), unless
    // the session is closed before.
    struct SessionEvent {
        enum Kind { Opened, Info, OpenError, OpenDisabled, OpenCancelled };
        Kind kind = OpenError;
        QString accessToken;  // Opened only
        QString message;      // what the SDK said, for diagnostics; never shown
    };

    // What a share or a message shows: a link with a title and a description.
    struct LinkContent {
        QString title;
        QString description;
        QUrl link;
    };

    using QObject::QObject;

    // Starts the SDK; false when it is not supported on this device or failed to start.
    virtual bool start() = 0;
    // Closes the open session; an opening under way ends without an event.
    virtual void closeSession() = 0;
    // Opens a session interactively with these read permissions; answers with sessionEvent.
    virtual void openSession(const QStringList& readPermissions) = 0;
    // Whether the share dialog can show link content.
    virtual bool canShowLinkContent() const = 0;
    virtual void showShareDialog(const LinkContent& content) = 0;
    virtual void showMessageDialog(const LinkContent& content) = 0;

signals:
    void sessionEvent(const zanfolino::FacebookSdk::SessionEvent& event);
};

}  // namespace zanfolino
