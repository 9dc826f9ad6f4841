#pragma once

#include "platform/MessageComposer.h"

#include <QUrl>

namespace zanfolino {

class UrlLauncher;

// The composers of a desktop: an "sms:" URL (RFC 5724) for the SMS, a "mailto:" URL
// (RFC 6068) for the e-mail, handed to the desktop, which opens the application registered
// for them (a phone link, the mail client).
class DesktopMessageComposer final : public MessageComposer {
public:
    explicit DesktopMessageComposer(UrlLauncher& launcher);

    void composeSms(const QString& recipient, const QString& body) override;
    void composeEmail(const QString& recipient, const QString& subject,
                      const QString& body) override;

    // "sms:<recipient>?body=<text>"; a blank recipient leaves the composer's empty.
    static QUrl smsUrl(const QString& recipient, const QString& body);
    // "mailto:<recipient>?subject=<text>&body=<text>"; line breaks of the body become CR LF.
    static QUrl mailtoUrl(const QString& recipient, const QString& subject, const QString& body);

private:
    UrlLauncher& _launcher;
};

}  // namespace zanfolino
