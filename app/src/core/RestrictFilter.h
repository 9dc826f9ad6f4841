#pragma once

#include <QList>
#include <QString>

namespace zanfolino {

// A character filter for text inputs, written as a restrict text: a character stands for
// itself, "a-z" for a range, a backslash makes the next character literal, and an unescaped
// "^" switches between allowing and excluding what follows. Later entries win. A text that
// starts with "^" allows every character not excluded; otherwise only the listed ones pass.
class RestrictFilter {
public:
    explicit RestrictFilter(const QString& restrict = {});

    bool accepts(QChar c) const;
    // The text with every refused character removed (typing and pasting).
    QString filter(const QString& text) const;

private:
    struct Entry {
        char16_t first;
        char16_t last;
        bool allow;
    };
    QList<Entry> _entries;
    bool _allowAllFirst = false;
    bool _none = true;  // an empty restrict text allows everything
};

}  // namespace zanfolino
