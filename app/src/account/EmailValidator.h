#pragma once

#include <QString>

namespace zanfolino {

// The e-mail syntax check of the registration: a local part of letters, digits and the usual
// punctuation without leading, trailing or doubled dots, one "@", and a domain of at least two
// labels (letters, digits, inner hyphens) whose last one is two or more letters. Empty text
// and text with spaces fail.
class EmailValidator {
public:
    static bool isValid(const QString& address);
};

}  // namespace zanfolino
