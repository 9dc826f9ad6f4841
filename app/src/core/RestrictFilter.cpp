#include "core/RestrictFilter.h"

namespace zanfolino {

RestrictFilter::RestrictFilter(const QString& restrict) : _none(restrict.isEmpty()) {
    bool allow = true;
    const qsizetype n = restrict.size();
    for (qsizetype i = 0; i < n; ++i) {
        char16_t c = restrict[i].unicode();
        if (c == u'^') {
            if (i == 0) {
                _allowAllFirst = true;
            }
            allow = !allow;
            continue;
        }
        if (c == u'\\' && i + 1 < n) {
            c = restrict[++i].unicode();
        }
        char16_t last = c;
        // "x-y" is a range when a character follows the hyphen.
        if (i + 2 < n&& restrict[i + 1] == u'-') {
            qsizetype end = i + 2;
            char16_t to = restrict[end].unicode();
            if (to == u'\\' && end + 1 < n) {
                to = restrict[++end].unicode();
            }
            if (to >= c) {
                last = to;
                i = end;
            }
        }
        _entries.append({c, last, allow});
    }
}

bool RestrictFilter::accepts(QChar c) const {
    if (_none) {
        return true;
    }
    bool allowed = _allowAllFirst;
    const char16_t u = c.unicode();
    for (const auto& entry : _entries) {
        if (u >= entry.first && u <= entry.last) {
            allowed = entry.allow;
        }
    }
    return allowed;
}

QString RestrictFilter::filter(const QString& text) const {
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        if (accepts(c)) {
            kept.append(c);
        }
    }
    return kept;
}

}  // namespace zanfolino
