#include "platform/DesktopMessageComposer.h"

#include "platform/UrlLauncher.h"

namespace zanfolino {

namespace {

// Percent-encodes the UTF-8 bytes of everything but the unreserved characters (and `keep`),
// which is valid in the values of both URL forms; a space becomes "%20", never "+".
QByteArray encoded(const QString& text, const QByteArray& keep = {}) {
    return QUrl::toPercentEncoding(text, keep);
}

}  // namespace

DesktopMessageComposer::DesktopMessageComposer(UrlLauncher& launcher) : _launcher(launcher) {}

QUrl DesktopMessageComposer::smsUrl(const QString& recipient, const QString& body) {
    // A phone number keeps its leading "+".
    const QByteArray url = "sms:" + encoded(recipient.trimmed(), "+") + "?body=" + encoded(body);
    return QUrl::fromEncoded(url, QUrl::StrictMode);
}

QUrl DesktopMessageComposer::mailtoUrl(const QString& recipient, const QString& subject,
                                       const QString& body) {
    QString lines = body;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const QByteArray url = "mailto:" + encoded(recipient.trimmed(), "@") +
                           "?subject=" + encoded(subject) + "&body=" + encoded(lines);
    return QUrl::fromEncoded(url, QUrl::StrictMode);
}

void DesktopMessageComposer::composeSms(const QString& recipient, const QString& body) {
    _launcher.open(smsUrl(recipient, body));
}

void DesktopMessageComposer::composeEmail(const QString& recipient, const QString& subject,
                                          const QString& body) {
    _launcher.open(mailtoUrl(recipient, subject, body));
}

}  // namespace zanfolino
