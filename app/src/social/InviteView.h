#pragma once

#include <QtQml/qqml.h>
#include "core/View.h"

namespace zanfolino {

// The invitations screen: the player invites others to install the app and play against
// them by SMS, e-mail, WhatsApp, a Facebook post or a Messenger message. Every channel opens a
// composer or another app where the player finishes and sends. Which of the buttons show is
// decided when the screen is created; SMS and e-mail always do.
class InviteView : public View {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the navigator")
    Q_PROPERTY(bool invWhatsVisible READ invWhatsVisible CONSTANT)
    Q_PROPERTY(bool invWallVisible READ invWallVisible CONSTANT)
    Q_PROPERTY(bool invFbMsgVisible READ invFbMsgVisible CONSTANT)

public:
    static inline const QString WHATSAPP_PROBE = QStringLiteral("whatsapp://send?text=thread");
    static inline const QString MESSENGER_PROBE = QStringLiteral("fb-messenger://thread");
    static inline const QString WHATSAPP_LINK = QStringLiteral("whatsapp://send?text=");
    static inline const QString SUBJECT = QStringLiteral("Lass uns zanfolino spielen!");

    InviteView();

    void initialize() override;

    bool invWhatsVisible() const { return _whatsApp; }
    bool invWallVisible() const { return _wall; }
    bool invFbMsgVisible() const { return _messenger; }

    // The buttons `invSMS`, `invMail`, `invWhats`, `invWall` and `invFbMsg`.
    Q_INVOKABLE void invSMS();
    Q_INVOKABLE void invMail();
    Q_INVOKABLE void invWhats();
    Q_INVOKABLE void invWall();
    Q_INVOKABLE void invFbMsg();

    // The invitation with the player's name and the download link of this moment.
    static QString body();

private:
    bool _whatsApp = false;
    bool _wall = false;
    bool _messenger = false;
};

}  // namespace zanfolino
