#include "social/ClassicUrlEscape.h"

namespace zanfolino {

namespace {

bool staysAsIs(char16_t code) {
    return (code >= u'A' && code <= u'Z') || (code >= u'a' && code <= u'z') ||
           (code >= u'0' && code <= u'9') || code == u'@' || code == u'*' || code == u'_' ||
           code == u'+' || code == u'-' || code == u'.' || code == u'/';
}

}  // namespace

QString classicUrlEscape(const QString& text) {
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    QString escaped;
    escaped.reserve(text.size() * 3);
    for (const QChar character : text) {
        const char16_t code = character.unicode();
        if (staysAsIs(code)) {
            escaped.append(character);
        } else if (code < 256) {
            escaped.append(u'%');
            escaped.append(QChar(kDigits[code >> 4]));
            escaped.append(QChar(kDigits[code & 0xF]));
        } else {
            escaped.append(u"%u");
            for (int shift = 12; shift >= 0; shift -= 4) {
                escaped.append(QChar(kDigits[(code >> shift) & 0xF]));
            }
        }
    }
    return escaped;
}

}  // namespace zanfolino
