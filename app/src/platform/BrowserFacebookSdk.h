#pragma once

#include "platform/FacebookSdk.h"
#include "platform/HttpClient.h"
#include "platform/Scheduler.h"

#include <memory>

class QTcpSocket;

namespace zanfolino {

class UrlLauncher;

// Facebook on a desktop, where no SDK runs: the sign-in shows Facebook's login dialog in the
// system browser, which comes back to a loopback address of the app (OAuth 2.0 for native
// apps, RFC 8252, with a PKCE code verifier, RFC 7636, so the app holds no Facebook secret);
// sharing opens Facebook's public share pages in the browser. Without the id of a Facebook app
// it is not supported.
class BrowserFacebookSdk final : public FacebookSdk {
    Q_OBJECT
public:
    BrowserFacebookSdk(QString appId, UrlLauncher& browser, HttpClient& http, Scheduler& scheduler);
    ~BrowserFacebookSdk() override;

    bool start() override;
    void closeSession() override;
    void openSession(const QStringList& readPermissions) override;
    bool canShowLinkContent() const override;
    void showShareDialog(const LinkContent& content) override;
    void showMessageDialog(const LinkContent& content) override;

    static inline const QString DIALOG_URL =
        QStringLiteral("https://www.facebook.com/dialog/oauth");
    static inline const QString TOKEN_URL =
        QStringLiteral("https://graph.facebook.com/oauth/access_token");
    static inline const QString SHARE_URL =
        QStringLiteral("https://www.facebook.com/sharer/sharer.php");
    static inline const QString SEND_URL = QStringLiteral("https://www.facebook.com/dialog/send");
    // A player who leaves the browser without an answer: the opening counts as cancelled.
    static constexpr qint64 LOGIN_TIMEOUT_MS = 10 * 60 * 1000;
    // The longest request the loopback address reads; a redirect is far shorter.
    static constexpr qsizetype MAX_REQUEST_BYTES = 16 * 1024;

private:
    struct Opening;
    // What the browser brought to the loopback address: Facebook's answer to this opening (a
    // code, the player's refusal, an error), or anything else, which is turned away.
    struct Answer {
        enum Kind { Foreign, Code, Cancelled, Error };
        Kind kind = Foreign;
        QString value;  // the code, or what Facebook said
    };

    void onConnection();
    void onReadable(QTcpSocket* socket);
    Answer readRedirect(const QByteArray& head) const;
    void exchange(const QString& code);
    // Ends the opening (loopback address, time-out, exchange) and reports how.
    void finish(const SessionEvent& event);
    void endOpening();

    QString _appId;
    UrlLauncher& _browser;
    HttpClient& _http;
    Scheduler& _scheduler;
    bool _started = false;
    // The opening under way; the desktop keeps no session beyond the token it hands over.
    std::unique_ptr<Opening> _opening;
};

}  // namespace zanfolino
