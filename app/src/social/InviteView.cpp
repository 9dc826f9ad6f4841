#include "social/InviteView.h"

#include "account/FacebookManager.h"
#include "account/User.h"
#include "core/Configuration.h"
#include "platform/Platform.h"
#include "platform/UrlLauncher.h"
#include "social/ClassicUrlEscape.h"
#include "social/MessageManager.h"
#include "tracking/PiwikConstants.h"
#include "tracking/PiwikTracker.h"

namespace zanfolino {

namespace {

bool canOpen(const QString& url) {
    const UrlLauncher* launcher = Platform::current().urlLauncher;
    return launcher != nullptr && launcher->canOpen(QUrl(url));
}

void report(const QString& page) {
    PiwikTracker::instance().trackPageView(page);
}

}  // namespace

InviteView::InviteView() {
    _whatsApp = canOpen(WHATSAPP_PROBE);
    _wall = FacebookManager::instance().available();
    _messenger = canOpen(MESSENGER_PROBE);
}

void InviteView::initialize() {
    report(PiwikConstants::INVITE);
}

QString InviteView::body() {
    return QStringLiteral("Hallo, lade dir die kostenlose Quiz-App ") +
           QStringLiteral("zanfolino") +
           QStringLiteral(
               " herunter und teste dein Wissen! Melde dich an und spiel gegen mich. "
               "Mein Benutzername ist: ") +
           User::instance().username() + QStringLiteral("\n\nZur App: ") +
           Configuration::instance().download();
}

void InviteView::invSMS() {
    report(PiwikConstants::INVITE_SMS);
    MessageManager::instance().sendSMS(body());
}

void InviteView::invMail() {
    report(PiwikConstants::INVITE_MAIL);
    MessageManager::instance().sendEmail(SUBJECT, body());
}

void InviteView::invWhats() {
    report(PiwikConstants::INVITE_WHATSAPP);
    // A URL cannot hold a percent sign without two hexadecimal digits after it, so the "%u" of
    // a code from 256 on goes as "%25u"; everything else goes out as the escape wrote it. (A
    // tolerant parse would escape every "%" of the link again once it met a "%u".)
    QByteArray encoded = (WHATSAPP_LINK + classicUrlEscape(body())).toLatin1();
    encoded.replace("%u", "%25u");
    const QUrl link = QUrl::fromEncoded(encoded, QUrl::StrictMode);
    UrlLauncher* launcher = Platform::current().urlLauncher;
    if (launcher != nullptr && launcher->canOpen(link)) {
        launcher->open(link);
    }
}

void InviteView::invWall() {
    report(PiwikConstants::INVITE_FACEBOOK);
    FacebookManager::instance().postWall();
}

void InviteView::invFbMsg() {
    report(PiwikConstants::INVITE_FACEBOOK_MSG);
    FacebookManager::instance().postMessenger();
}

}  // namespace zanfolino
