#pragma once

#include <QString>

namespace zanfolino {

// The classic URL escape of JavaScript's escape(), on the text's 16-bit character codes (not
// on UTF-8 bytes): letters A-Z and a-z, digits and @*_+-./ stay; every other code below 256
// becomes "%XX", every code from 256 "%uXXXX", with upper-case hexadecimal digits. So "ä" is
// "%E4", a line feed "%0A", "€" "%u20AC".
QString classicUrlEscape(const QString& text);

}  // namespace zanfolino
